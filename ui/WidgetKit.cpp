/*
 * Builds labels, edits, buttons and group boxes at fixed pixel positions, each owned by the parent
 * widget passed in. Text given as `const char*` passes through `qs`, and the captions share one
 * plain-text builder that the other caption helpers then move or restyle. Nothing here uses a
 * layout, so a later change of text, font or parent size moves nothing.
 */
#include "ui/WidgetKit.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "ui/Captions.h"

namespace widget_kit {

QString qs(const char* text) {
  return QString::fromUtf8(text);
}

QFont window_font(int pixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

void set_text_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  // Only two colour groups are set, so the Disabled one stays as it was.
  palette.setColor(QPalette::Active, role, colour);
  palette.setColor(QPalette::Inactive, role, colour);
  widget->setPalette(palette);
}

// Uses the current geometry, in the parent's coordinates: x 10, width 50 and gap 4 give 64.
int right_of(const QWidget* widget, int gap) {
  return widget->x() + widget->width() + gap;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(x, y, label->sizeHint().width(), kCaptionHeight);
  return label;
}

QLabel* caption(QWidget* parent, const char* text, int x, int y) {
  return caption(parent, qs(text), x, y);
}

QLabel* caption_ending_at(QWidget* parent, const char* text, int x, int y) {
  QLabel* label = caption(parent, text, 0, y);
  // The width is known only once the label exists: for x = 200 and a 60-pixel text it moves to
  // 140.
  label->move(x - label->width(), y);
  return label;
}

QLabel* styled_caption(QWidget* parent, const char* text, int x, int y, bool bold, bool underline) {
  QLabel* label = caption(parent, text, 0, 0);
  QFont font = window_font();
  font.setBold(bold);
  font.setUnderline(underline);
  label->setFont(font);
  // Measured again because the first width was taken before the bold font was set.
  label->setGeometry(x, y, label->sizeHint().width(), kCaptionHeight);
  return label;
}

QLabel* value_label(QWidget* parent, const char* text, int x, int y, int width,
                    const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(qs(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(window_font(13));
  label->setAlignment(alignment | Qt::AlignVCenter);
  set_text_colour(label, QPalette::WindowText, colour);
  label->setGeometry(x, y, width, kValueHeight);
  return label;
}

QLineEdit* edit(QWidget* parent, std::string_view text, int x, int y, int width) {
  auto* line_edit =
      new QLineEdit(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  set_text_colour(line_edit, QPalette::Text, kOlive);
  line_edit->setGeometry(x, y, width, kEditHeight);
  return line_edit;
}

QPushButton* button(QWidget* parent, const char* text, int x, int y, int width, int height) {
  auto* push_button = new QPushButton(qs(text), parent);
  // Keeps Enter in a dialog from pressing this button by default.
  push_button->setAutoDefault(false);
  push_button->setGeometry(x, y, width, height);
  return push_button;
}

// The group must already have its final width: 300 gives x = 300 - 6 - 60 = 234.
QPushButton* panel_button(QGroupBox* group, int y) {
  return button(group, captions::kZgoda, group->width() - 6 - kPanelButtonWidth, y,
                kPanelButtonWidth, kPanelButtonHeight);
}

QGroupBox* group(QWidget* parent, const char* name, const char* title, int x, int y, int width,
                 int height) {
  // One style for every group box, living as long as the application.
  static QStyle* const framed_title_style = [] {
    QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    // `setStyle` does not take ownership, so the application object is made the owner.
    if (style != nullptr) style->setParent(QCoreApplication::instance());
    return style;
  }();
  auto* box = new QGroupBox(qs(title), parent);
  // Without the "Windows" style the box keeps the default one.
  if (framed_title_style != nullptr) box->setStyle(framed_title_style);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y, width, height);
  return box;
}

}  // namespace widget_kit
