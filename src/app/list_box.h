#pragma once
// A list box that shows keyboard focus even when it has no current line:
// the style draws focus only around the current line, so an empty list
// that the user tabs into would look as if nothing had the focus.
#include <QListWidget>

namespace rendalix::app {

class ListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit ListBox(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Where the focus is drawn when there is no current line: the first
    // line's place.
    QRect FirstLineRect() const;
};

}  // namespace rendalix::app
