/*
 * Turns an exception escaping event delivery into one error prompt, and reports the event as
 * unhandled.
 */
#include "platform/ui/application.h"

#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Taken inside the handler, while the caught exception is still active.
        message = messageErreurCourante();
    }
    prompts().error(message);
    return false;
}

} // namespace ui
