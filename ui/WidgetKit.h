#pragma once
// The small parts the main window is built of, in its fonts and colours:
// captions as wide as their text, value labels, olive edits, buttons and group
// boxes whose frame runs through the middle of their title.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace widget_kit {

inline constexpr int kEditHeight = 19;
inline constexpr int kCaptionHeight = 13;
inline constexpr int kLinePitch = 13;  // lines of a caption that takes two or three
inline constexpr int kValueHeight = 15;
inline constexpr int kPanelButtonWidth = 60;
inline constexpr int kPanelButtonHeight = 21;

inline const QColor kOlive{128, 128, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kMaroon{128, 0, 0};

QString qs(const char* text);

// DejaVu Sans at `pixels`.
QFont window_font(int pixels = 11);

// Colours the text of a control in its enabled states; a disabled control
// keeps the style's grey.
void set_text_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// The x just right of `widget`, `gap` pixels away.
int right_of(const QWidget* widget, int gap);

// A fixed caption as wide as its text.
QLabel* caption(QWidget* parent, const QString& text, int x, int y);
QLabel* caption(QWidget* parent, const char* text, int x, int y);
// A caption whose right edge is at x.
QLabel* caption_ending_at(QWidget* parent, const char* text, int x, int y);
QLabel* styled_caption(QWidget* parent, const char* text, int x, int y, bool bold, bool underline);

// A label that shows a value: 13-pixel navy text, or maroon for a limit.
QLabel* value_label(QWidget* parent, const char* text, int x, int y, int width,
                    const QColor& colour = kNavy, Qt::Alignment alignment = Qt::AlignLeft);

QLineEdit* edit(QWidget* parent, std::string_view text, int x, int y, int width);
QPushButton* button(QWidget* parent, const char* text, int x, int y, int width, int height);
// The "Згода" button of a panel, at the right edge of its group.
QPushButton* panel_button(QGroupBox* group, int y);

// A group box whose frame runs through the middle of its title, so that its
// controls can start right under the title.
QGroupBox* group(QWidget* parent, const char* name, const char* title, int x, int y, int width,
                 int height);

}  // namespace widget_kit
