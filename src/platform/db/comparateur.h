#pragma once
// Brings a database file (a dossier, a drug base) up to the tables of its
// model file: every model table the file lacks is created, every model
// column a table lacks is added, and a column the model declares wider (a
// longer text, a text become memo, a larger integer, an integer become real)
// is widened by rebuilding its table with every row. Nothing is dropped.
// A column the model declares narrower or of another kind is left as it is
// and reported: altering it would cut or convert the pharmacy's data.
//
// Tables and columns are matched without regard to case. The file is first
// held for writing (a file another workstation is writing is refused as
// locked, untouched), then, under that lock, a safety copy of it is written
// next to it, named "BKP" + yyyyMMddhhmm; the whole upgrade then runs in one
// transaction: it completes, or the file stays as it was.

#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

/// Jet SQL type text of a column of that type and size: "TEXT(50)",
/// "SMALLINT", "YESNO", "COUNTER", "MEMO"...; "TEXT(n)" for an unknown type.
QString TypeChampJet(JetType type, int taille);

/// True when a column of type `de` can take the type `vers` without losing
/// or converting any value it may hold.
bool ElargissementSur(const Column &de, const Column &vers);

/// Copies a file (source, destination); true when the copy is complete.
using CopieFichierFn = std::function<bool(const QString &source, const QString &destination)>;

struct RapportComparaison {
    QString copie;              // path of the safety copy
    QStringList faits;          // what was changed: "T_SUIVI créée", "T_PATIENT - HOR8 ajoutée", ...
    QStringList refus;          // one French message per column left as it was
};

/// Upgrades the file BaseAComparer to the tables of BaseModele (a bare file
/// name is taken from the current folder). Throws DbError, with the file
/// unchanged, when the file is locked by another connection (Locked, no copy
/// made), the safety copy cannot be made, the model cannot be read or a
/// table cannot be created. `copie` makes the safety copy (QFile::copy when
/// unset); `maintenant` names it.
RapportComparaison Comparateur(const QString &BaseModele, const QString &BaseAComparer,
                               const CopieFichierFn &copie = {}, rtl::TDateTime maintenant = rtl::Now());

/// Path of the safety copy of the file made at that time: "BKP" + yyyyMMddhhmm
/// in the file's folder; when that name is taken, the next free minute.
QString CheminCopieSecurite(const QString &base, rtl::TDateTime maintenant);

} // namespace db
