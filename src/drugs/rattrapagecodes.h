#pragma once
// The drug codes of prescribed lines that the drug base does not know, and
// their repair: the drug created in the base, or every line of the code
// pointed to a drug of the base.
//
// Codes of the dossier are plain; codes of T_BCB are scrambled (EncodeBcb).
// A drug the base keeps as archived is known. Lines without a code are none
// of this window's business.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// One missing code: the code, the label of the first line met that uses
/// it, and its 13-digit code (nothing fills it).
struct CodeManquant {
    QString code;
    QString libelle;
    QString code13;
    bool operator==(const CodeManquant &) const = default;
};

class RattrapageCodes {
public:
    /// The missing codes, each once, in the order met: the patients of the
    /// main list's query (its lines and bound values, order included) and,
    /// for each, every line, current or archived, in the order
    /// "Aubesoin Desc, HorsPilulier desc, Nommed".
    void Recherche(TDatamodule1 &dm, TDataModuleDib &dib, const QStringList &requete, const QVariantMap &parametres);

    /// The entry removed; those after it move up one place.
    void Retire(int index);

    std::vector<CodeManquant> Entrees;
};

/// "Réaffecter": every prescribed line whose code is `ancien` takes
/// `nouveau` (labels kept), in one transaction. Nothing for an empty code.
/// Returns the number of lines changed.
int ReaffecteCode(TDatamodule1 &dm, const QString &ancien, const QString &nouveau);
