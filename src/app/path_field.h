#pragma once
// A one-line, read-only field that shows a folder's path. A long path shows
// its start, also when the field is tabbed into and the whole path is
// selected for copying; the whole path is the field's tooltip.
#include <QLineEdit>

namespace rendalix::app {

class PathField : public QLineEdit {
    Q_OBJECT

  public:
    explicit PathField(QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    void ShowFromStart(const QString& path);
};

}  // namespace rendalix::app
