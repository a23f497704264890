#pragma once
// The drug base and the dossier's code correspondences as the import consults
// them: each code is looked up once per run, then answered from memory.

#include <QHash>
#include <QString>

#include <optional>

namespace db { class Connection; }
struct MedicamentAjoute;

/// A drug of the reference table, in plain text.
struct MedicamentBase {
    QString codeCip;      // CIP 7
    QString codeCip13;
    QString libelle;
    bool horsPilulier = false;
    qint64 noMedoc = 0;   // NOMEDOC, the row's key
    bool seul = true;     // Cherche: no other drug of the base has the code looked up
};

class ReferentielMedicaments {
public:
    /// `base`: the drug base; `dossier`: the open dossier (T_correspondance).
    ReferentielMedicaments(db::Connection &base, db::Connection &dossier) : m_base(base), m_dossier(dossier) {}

    /// The drug whose 13-character or 7-character code is `code` (the first by
    /// 13-character code when several, `seul` then false); nothing for an
    /// empty code, which is never looked up (drugs without one of their codes
    /// would match it). Throws db::DbError.
    std::optional<MedicamentBase> Cherche(const QString &code);

    /// The code an import stores for a file's code: a 13-character code of the
    /// drug base becomes its 7-character code (when it has one) for the
    /// correspondence search; a correspondence gives its destination code (a
    /// row without a code to replace matches nothing); without one, the code
    /// passed in comes back unchanged. Throws db::DbError.
    QString Correspondance(const QString &code);

    /// The drug whose 7-character code (CODECIP) is `code`, nothing for an
    /// empty code. Throws db::DbError.
    std::optional<MedicamentBase> ChercheCip7(const QString &code);
    /// Adds to the drug base a drug it does not know: code and label stored
    /// scrambled, not archived. Throws db::DbError.
    void AjouteMedicament(const QString &code, const QString &libelle, bool horsPilulier);
    /// Adds a drug the drug base lacks to its reference table, as the
    /// pharmacy's own and outside the organizer, its codes and label
    /// scrambled; the lines that follow find it under `code`. Written in the
    /// drug base's transaction of the import run. Throws db::DbError.
    void Ajoute(const QString &code, const MedicamentAjoute &m);

    /// Forgets what was looked up (the rows written may have been rolled back).
    void Oublie();

private:
    db::Connection &m_base;
    db::Connection &m_dossier;
    QHash<QString, std::optional<MedicamentBase>> m_medicaments;
    QHash<QString, std::optional<MedicamentBase>> m_parCip7;
    QHash<QString, QString> m_correspondances;   // origin (case folded) -> destination
    bool m_correspondancesLues = false;
};
