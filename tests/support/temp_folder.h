// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "waverelay-test")
      : dir_(QDir::tempPath() + "/" + QString::fromStdString(prefix) + ".XXXXXX"),
        path_(dir_.path().toStdString()) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder: " + dir_.errorString().toStdString());
  }

  const std::string& Path() const noexcept { return path_; }

 private:
  QTemporaryDir dir_;
  std::string path_;
};

}  // namespace testing_support
