#pragma once
// A coloured bar with a black outline: the squares of the element legend and
// the bars of the cluster-size legend.

#include <QColor>
#include <QWidget>

class ColourBar : public QWidget {
 public:
  ColourBar(QColor colour, QWidget* parent = nullptr);

  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};
