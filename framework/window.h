// Windows: built from design-time property sets, holding controls found by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/class_info.h"
#include "framework/object.h"

class QWidget;

namespace fw {

struct BlobEntry;
class Control;

// Something a property set can be applied to.
class Designable {
 public:
  virtual ~Designable() = default;
  // Applies one entry; names a class does not use are ignored.
  virtual void ApplyProperty(const BlobEntry& entry) = 0;
};

// Applies every entry of the blob to the target, in stored order. Raises
// PropertyBlobError for a malformed blob.
void SetProperties(Object& target, std::string_view blob);

class Window : public Object, public Designable {
 public:
  static const ClassInfo& Class();
  Window();
  ~Window() override;

  // Builds the window: runs the Layout and CreateControls hooks, makes it the
  // implicit instance of its class, shows it and raises Open.
  virtual void Constructor();

  // A new object of `cls` owned by this window; its constructor has not run.
  Ref<Object> New(const ClassInfo& cls);
  void AddControl(const std::string& name, const Ref<Control>& control);
  Ref<Control> ControlByName(std::string_view name) const;
  // The names of the registered controls, in the order they were added.
  std::vector<std::string> ControlNames() const;

  std::string Title() const;
  void Title(const std::string& title);
  // Closes the window; raises its Close event.
  void Close();
  bool IsOpen() const;

  void ApplyProperty(const BlobEntry& entry) override;
  // The top-level widget, for tests and the framework's own controls.
  QWidget* widget() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The open window kept as the implicit instance of the class of that name, or nil.
Ref<Window> GetImplicitWindow(std::string_view className);

}  // namespace fw
