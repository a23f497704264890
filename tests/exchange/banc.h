#pragma once
// The bench of the import tests: a temporary application folder with an empty
// dossier and the small drug base (plus a drug without codes, which an empty
// code must never find), scripted file dialogs, the files of donnees/ copied
// beside, and readable dumps of what an import writes.

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/ui/filedialogs.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace banc {

/// A drug of the test base with neither code, outside the organizer.
inline const fixtures::MedicamentEssai kSansCode{"", "", "PRODUIT SANS CODE", "", "", "", true};

struct Banc {
    fixtures::Application app;
    ui::ScriptedFileDialogs dialogues;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;

    Banc();
    ~Banc();
    Banc(const Banc &) = delete;
    Banc &operator=(const Banc &) = delete;

    /// A file of donnees/ copied into the application folder; its path.
    QString Copie(const QString &nom);
    /// Writes the bytes into the application folder; the path.
    QString Ecrit(const QString &nom, const QByteArray &octets);
    /// A patient entered by hand (Identifiant as given, NULL when null).
    qint64 Patient(const QString &nom, const QString &identifiant);
};

/// The imported columns of T_PATIENT, T_ORDONNANCE, T_PRESCRIPTION and the
/// establishment of T_MISC, one readable line per row, in key order.
QString Depot(db::Connection &c);
/// As Depot, with the columns the XML formats fill besides: the patients'
/// identity and doctor, the lines' other times, batch, notes, rhythm, order
/// of the lines, prescriber and sender's key; a line break within a value
/// written "\n".
QString DepotXml(db::Connection &c);
/// As Depot, with every column the readers write: the patient's social
/// security number, sex, allergies, doctor and birth date, the lines' frequency,
/// eight quantities and four extra hours, remark, as-needed comment, batch
/// and expiry.
QString DepotComplet(db::Connection &c);
/// The drugs of the drug base's reference table added by the pharmacy
/// (PERSO), codes and label unscrambled.
QString DepotAjoutsBase(db::Connection &dib);
/// The expected dump kept in donnees/.
QString Attendu(const QString &nom);
/// Compares with the expected dump; on a difference, writes the dump beside
/// the expected one (".obtenu") to be looked at.
bool ConformeA(const QString &depot, const QString &nom);

/// A TITAN line of 61 columns (1-based column -> text), the others empty.
QString LigneTitan(const std::map<int, QString> &colonnes, int nombre = 61);

} // namespace banc
