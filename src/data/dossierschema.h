#pragma once
// Every table and column of a dossier file (".vlq"), the legacy tables of
// older dossiers included. New dossiers are copied from the template built
// from this declaration, and a dossier that opens badly is compared with it.

#include "platform/db/schema.h"

/// The declaration, built once.
const db::Schema &SchemaDossier();

/// The tables whose shared cursors the dossier module opens or probes when it
/// opens a dossier, in the order it opens them.
const QStringList &TablesSondees();

/// Content every new dossier starts with: the one row of T_MISC and the
/// administrator of T_USER.
void RemplitBaseVide(db::Connection &c);

/// Writes a new empty dossier file (the template "BaseVide.mdb" is one):
/// every declared table and the starting content. Replaces the file when it
/// exists; throws db::DbError on failure and leaves nothing half-written.
void EcritBaseVide(const QString &chemin);

/// Checks, without changing one byte of it, that the file is a dossier: a
/// database holding T_MISC, T_PATIENT and T_PRESCRIPTION. Throws db::DbError
/// otherwise: FileMissing; NotADatabase for an empty file or another
/// program's database ("... n'est pas un dossier Velmaquorin") as for a file
/// that is no database at all; or the failure met while reading it (Locked,
/// Damaged, ReadOnly).
void VerifieDossier(const QString &chemin);
