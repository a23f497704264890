#pragma once
// The program's application object. Its event dispatch is the last net
// under every handler: a failure that a command did not catch is shown to
// the user, once, instead of ending the program with its data half-seen.
// Commands still run through ui::execute; this only catches what slipped by.

#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace ui
