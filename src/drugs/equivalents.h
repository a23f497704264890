#pragma once
// The generic groups of the drug base (T_GENERIQUE: one row per member, the
// referent's and the member's 7-digit codes, stored scrambled like
// T_BCB.CODECIP) seen from one drug.

#include <QString>

#include <vector>

namespace db { class Connection; }

/// One code of the equivalents list, in plain text.
struct EquivalentBcb {
    QString code;
    QString Description;
};

/// Most codes the equivalents list holds.
inline constexpr int MaxEquivalents = 1000;

/// The drug codes that stand in a generic group with `codeCIP` (plain 7-digit
/// code): for each group in which the code is a member, in the order the rows
/// were written, each member of the group in turn, with the reference drugs
/// of that code (by label). Each code is listed once, where it is first met;
/// the list holds the code itself when the reference table has it. At most
/// MaxEquivalents codes.
std::vector<EquivalentBcb> ChercheEquivalents(db::Connection &c, const QString &codeCIP);

/// Query of the generics of a referent (:gener, the referent's code as
/// stored), with every column of both tables, by stored label.
inline const QString SqlGeneriques = QStringLiteral(
    "Select * from T_generique,T_bcb\nwhere CIPREFERENT = :gener\n"
    "and T_generique.CIPGENERIQUE = T_bcb.codecip\norder by Libellemedoc");
