// The fair floor for start-up: what the wizard's first step shows, built with
// plain Qt Widgets and no framework code, so that only the cost of getting
// there by the framework and the wizard's start-up is left between the two.
// Texts come from the wizard's own table; geometry and text sizes are those of
// wizard/layout_data.cpp, as the framework turns them into widgets.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "bench/first_frame.h"
#include "wizard/texts.h"

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Text sizes in the layout are pixels.
void SetTextSize(QWidget& widget, int pixels, bool bold = false) {
  QFont font = QApplication::font();
  font.setPixelSize(pixels);
  font.setBold(bold);
  widget.setFont(font);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::FirstFrameExit firstFrame(app, [](int code) { QCoreApplication::exit(code); });

  const texts::Language& english = texts::kLanguages[0];
  QWidget window;
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window.setFixedSize(500, 335);
  window.setWindowTitle(FromUtf8(english.texts[0].first));

  // Created in the wizard's order, so the focus chain is the same.
  auto* prompt = new QLabel(&window);
  prompt->setTextFormat(Qt::PlainText);
  prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  prompt->setWordWrap(true);
  prompt->setGeometry(32, 31, 441, 219);
  SetTextSize(*prompt, 14);
  prompt->setText(FromUtf8(texts::kLanguagePromptLine1) + u'\n' + FromUtf8(texts::kLanguagePromptLine2));

  // The language list sits inside the prompt, as in the wizard.
  auto* languages = new QComboBox(prompt);
  languages->setGeometry(143 - 32, 100 - 31, 151, 20);
  SetTextSize(*languages, 16);
  for (const texts::Language& language : texts::kLanguages) languages->addItem(FromUtf8(language.listRow));
  languages->setCurrentIndex(0);

  auto* version = new QLabel(QStringLiteral("v1.2.1"), &window);
  version->setTextFormat(Qt::PlainText);
  version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  version->setGeometry(13, 309, 43, 20);
  SetTextSize(*version, 10);

  auto* next = new QPushButton(FromUtf8(english.texts[1].first), &window);
  next->setAutoDefault(false);
  next->setGeometry(399, 286, 81, 33);
  SetTextSize(*next, 16, true);

  window.show();
  return QApplication::exec();
}
