#pragma once
// Passwords of the dossier's users. T_USER.MotDePasse holds a salted PBKDF2
// digest of the password in capitals, so that a login still ignores case.
// Dossiers of earlier versions hold the password itself: such a value is
// compared in capitals as before and replaced by its digest at the first
// successful login (an empty password, as the template's "ADMIN" has, too).

#include <QString>

/// The stored form of a password: "pbkdf2-sha256$<rounds>$<salt>$<digest>"
/// (salt and digest in base 64), computed on the password in capitals.
QString HacheMotDePasse(const QString &motDePasse);
/// True when the stored value is a digest (not a password kept in clear).
bool EstMotDePasseHache(const QString &stocke);
/// True when the typed password matches the stored value, without regard to
/// case; a stored value in clear is compared in capitals.
bool VerifieMotDePasse(const QString &stocke, const QString &tape);
