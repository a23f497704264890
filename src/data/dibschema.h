#pragma once
// Every table and column of the drug base (".dib"): the reference drug table
// with its scrambled codes and labels, the pharmacy's own additions, generic
// groups, classes and forms, the one row of pharmacy-wide options, the update
// history and the supply orders. The shipped base is built from this
// declaration, and a working base that opens badly is compared with it.

#include "platform/db/schema.h"

#include <functional>

namespace db { class Connection; }

/// The declaration, built once.
const db::Schema &SchemaDib();

/// Writes a new drug base at the path: every declared table, the one empty
/// row of T_PARAM, then what remplit writes (in the same transaction).
/// Replaces the file when it exists; throws db::DbError on failure and leaves
/// nothing half-written.
void EcritBaseDib(const QString &chemin, const std::function<void(db::Connection &)> &remplit = {});
