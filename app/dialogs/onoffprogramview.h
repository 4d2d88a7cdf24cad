#pragma once
// The widgets of the compensation on/off dialog: controller, type,
// measuring system, axis, ON/OFF, the program text and the buttons. It
// reports what the operator chooses and shows the program it is handed.

#include <QtWidgets/QWidget>

class QPlainTextEdit;

namespace zyl {

class TOnOffCompensationView : public QWidget {
    Q_OBJECT
public:
    explicit TOnOffCompensationView(QWidget* parent = nullptr);

    // The program as the operator left it.
    QStringList codeText() const;

public Q_SLOTS:
    void showCode(const QStringList& lines);

Q_SIGNALS:
    void controllerTypeChosen(int index);
    void controllerSubtypeChosen(int index);
    void measurementSystemChosen(int index);
    void axisEdited(const QString& axis);
    void onOffChosen(bool on);
    void generateClicked();
    void saveClicked();
    void closeClicked();

private:
    QPlainTextEdit* m_code = nullptr;
};

} // namespace zyl
