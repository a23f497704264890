#pragma once
// How every user command runs: a button, a menu entry, a ribbon command.
// The work itself (engines, writers, cursors) throws on failure and rolls
// back what it began; the runner is the one place that tells the user.
//
//   connect(bouton, &QPushButton::clicked, this, [this] {
//       ui::execute([&] { travail.Supprime(); });
//   });

#include <QString>

#include <exception>
#include <functional>

namespace ui {

/// Runs a command under the wait cursor. A failure (a database error, any
/// std::exception) is shown once, in French, through prompts(); nothing is
/// shown on success. True when the command ran to its end.
bool execute(const std::function<void()> &commande);

/// The French text shown for a failure: the database's own message without
/// its technical detail, else the exception's text.
QString messageErreur(const std::exception &e);

/// The text shown for a failure that carries no message of its own.
QString messageErreurInconnue();

/// In a catch block: the French text of the failure being handled.
QString messageErreurCourante();

/// The wait cursor for the length of a scope, when there is a screen to show it.
class CurseurAttente {
public:
    CurseurAttente();
    ~CurseurAttente();
    CurseurAttente(const CurseurAttente &) = delete;
    CurseurAttente &operator=(const CurseurAttente &) = delete;

private:
    bool m_actif;
};

} // namespace ui
