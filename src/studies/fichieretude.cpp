/*
 * Builds, writes and sends the study file. For each study row it counts the weeks' delivery codes,
 * the phase 3 doses to take, the taken, not taken and partial codes and the events by type, and
 * writes these as "key:value" lines after four pharmacy header lines. The lines are encoded in
 * cp1252 and saved under the application directory, in a file named after the pharmacy id.
 * EnvoiFtpEtude writes the file first, then reads the server account and uploads it.
 * AnnonceEnvoiEtude turns the result into a prompt whose visibility depends on the sending mode.
 */
#include "studies/fichieretude.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/routines.h"
#include "drugs/envoiemail.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/dataset.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"
#include "studies/etude.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using rtl::TDateTime;

namespace {

// The group under which both the FTP account and the remote folder are read.
const QString kGroupe = QStringLiteral("EtudeURPS");

/// The event types the file counts, with their keys.
struct CleEvenement {
    int type;
    const char *cle;
};
// The per-patient event lines are written in this order, each reading the count at its type. Types
// 2 to 24 that are not listed here are counted by CompteEtude but never written.
constexpr CleEvenement kEvenements[] = {
    {1, "P2hospit:"},  {2, "P2medecin:"}, {3, "P2indesirableide:"}, {4, "P2indesirablepatient:"},
    {5, "P2modif:"},   {6, "P2intervidel:"}, {25, "P2autre:"},
};

/// The text of a column as the file gives it: the stored text, with "Vrai" or
/// "Faux" for a Yes/No column.
QString valeur(db::Dataset &ds, const QString &colonne)
{
    // A null Yes/No column falls through to asString, not to "Faux".
    const db::Field f = ds.FieldByName(colonne);
    if (f.jetType() == db::JetType::YesNo && !f.isNull())
        return f.asBoolean() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    return f.asString();
}

} // namespace

// Reads the row under the cursor of `etude`, so the caller must position it first.
ComptesEtude CompteEtude(TDatamodule1 &dm, db::Dataset &etude)
{
    ComptesEtude c;
    const qint64 noPatient = etude.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    const TDateTime p2Debut = etude.FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    const qint64 duree = etude.FieldByName(QStringLiteral("P2DUREE")).asLargeInt();

    // A length read outside 1 to 16 reads sixteen weeks: never a seventeenth column.
    for (int k = 1; k <= etude::DureeEtude(duree); ++k) {
        // Only the two delivery codes are counted; any other code, including 0 for none chosen,
        // adds nothing.
        const int code = etude.FieldByName(etude::ColonneSemaine(k, QStringLiteral("LIVR"))).asInteger();
        if (code == LivreParPharmacie)
            ++c.livreParPharmacie;
        else if (code == LivreParInfirmiere)
            ++c.livreParInfirmiere;
    }

    const etude::LignesPatient lignes = etude::LitLignesPatient(dm, noPatient);
    // The doses to take come from the patient's lines and presence over the phase 3 start and
    // length, not from the weekly columns.
    c.aPrendre = etude::APrendrePhase3(lignes.lignes, lignes.presence, p2Debut, duree);

    const etude::ComptesCodes codes = etude::CompteCodesSuivi(dm.ADOConnection1, noPatient);
    c.pris = codes.pris;
    c.nonPris = codes.nonPris;
    c.partiel = codes.partiel;

    db::Dataset eve(&dm.ADOConnection1);
    eve.setSql(QStringLiteral("Select * From T_evenement\nwhere Nopatient = :nopat\norder by dateEven desc"));
    eve.setParam(QStringLiteral("nopat"), noPatient);
    eve.Open();
    // Every event of the patient counts whatever its date, so the descending order does not change
    // the counts. Types outside 1 to 25 are skipped.
    for (eve.First(); !eve.Eof(); eve.Next()) {
        const int type = eve.FieldByName(QStringLiteral("TYPEEVEN")).asInteger();
        if (type >= 1 && type <= 25)
            ++c.evenements[type];
    }
    eve.Close();
    return c;
}

// With T_MISC empty, the id and pharmacy lines still appear with empty values. Nbpatients is the
// row count of T_ETUDEPATIENT.
QStringList LignesFichierEtude(TDatamodule1 &dm, TDateTime maintenant)
{
    db::Dataset misc(&dm.ADOConnection1);
    misc.setTable(QStringLiteral("T_MISC"));
    misc.Open();
    const QString id = misc.IsEmpty() ? QString() : misc.FieldByName(QStringLiteral("IDPHARMACIE")).asString();
    const QString pharmacie = misc.IsEmpty() ? QString() : misc.FieldByName(QStringLiteral("PHARMACIE")).asString();
    misc.Close();

    db::Dataset etude(&dm.ADOConnection1);
    etude.setSql(QStringLiteral("select * from T_ETUDEPATIENT order by NOETUDEPATIENT"));
    etude.Open();

    QStringList l;
    l << QStringLiteral("id:") + id;
    l << QStringLiteral("pharmacie:") + pharmacie;
    l << QStringLiteral("dateenvoi:") + rtl::DateToStr(maintenant) + QLatin1Char(' ') + rtl::TimeToStr(maintenant);
    l << QStringLiteral("Nbpatients:") + QString::number(etude.RecordCount());

    // The lambda reads the current row through the captured dataset, so each key takes its value
    // from the patient being written.
    for (etude.First(); !etude.Eof(); etude.Next()) {
        auto col = [&](const char *cle, const char *colonne) {
            l << QLatin1String(cle) + valeur(etude, QLatin1String(colonne));
        };
        col("Nopatient:", "NOPATIENT");
        col("P1debut:", "P1DATEDEBUT");
        col("P2debut:", "P2DATEDEBUT");
        col("P2duree:", "P2DUREE");
        col("P1idel:", "P1IDEL");
        col("P2idel:", "P2IDEL");
        col("P1hospit:", "P1HOSPIT");
        col("P1medecin:", "P1MEDECIN");
        col("P1indesirable:", "P1INDESIRABLE");
        col("P1aprendre:", "P1APRENDRE");
        col("P1pris:", "P1PRIS");
        col("Morisky1:", "MOR1SCORE");
        col("Morisky2:", "MOR2SCORE");
        col("P1Q1:", "P1Q1");
        col("P2Q1:", "P2Q1");
        col("P2Q2:", "P2Q2");
        col("P2Q3:", "P2Q3");
        col("P1Q75:", "P175");
        col("P1QDomicile:", "P1DOMICILE");
        col("P1Qchronique:", "P1CHRONIQUE");
        col("P1Qcognitif:", "P1COGNITIF");
        col("P1Qobservant:", "P1OBSERVANT");
        // CompteEtude runs on the same cursor, so the counts belong to this row. Their lines sit
        // between "P1Qobservant:" and "infirmiere:".
        const ComptesEtude c = CompteEtude(dm, etude);
        l << QStringLiteral("P2livre:") + QString::number(c.livreParPharmacie);
        l << QStringLiteral("P2inflivre:") + QString::number(c.livreParInfirmiere);
        col("infirmiere:", "NOMIDEL");
        l << QStringLiteral("P2aprendre:") + QString::number(c.aPrendre);
        l << QStringLiteral("P2pris:") + QString::number(c.pris);
        l << QStringLiteral("P2nonpris:") + QString::number(c.nonPris);
        l << QStringLiteral("P2partiel:") + QString::number(c.partiel);
        for (const CleEvenement &e : kEvenements)
            l << QLatin1String(e.cle) + QString::number(c.evenements[e.type]);
    }
    etude.Close();
    return l;
}

QString CheminFichierEtude(const QString &idPharmacie)
{
    // An id of only blanks is refused before any name is built.
    if (idPharmacie.trimmed().isEmpty())
        throw ErreurFichierEtude(QStringLiteral(
            "Le fichier de l'étude ne peut pas être écrit : l'identifiant de la pharmacie (Finess) n'est pas "
            "renseigné. Renseignez-le dans la fiche de l'établissement."));
    // For an id "123" the file is "123.urps" in RepApplication. The untrimmed id is used here.
    const QString nom = idPharmacie + QStringLiteral(".urps");
    if (!archive::isPlainFileName(idPharmacie) || !archive::isPlainFileName(nom))
        throw ErreurFichierEtude(
            QStringLiteral("Le fichier de l'étude ne peut pas être écrit : l'identifiant de la pharmacie « %1 » ne peut "
                           "pas servir de nom de fichier (il contient une barre, deux-points ou un caractère de "
                           "contrôle). Corrigez-le dans la fiche de l'établissement.")
                .arg(idPharmacie));
    return QDir(RepApplication).filePath(nom);
}

// The path is checked before the study rows are read, so a refused id throws without querying
// them.
QString EcritFichierEtude(TDatamodule1 &dm, const rtl::Clock &horloge)
{
    const QString id = dm.ADOConnection1.scalar(QStringLiteral("select IDPHARMACIE from T_MISC")).toString();
    const QString chemin = CheminFichierEtude(id);
    const QByteArray octets = rtl::toCp1252Lines(LignesFichierEtude(dm, horloge.now()));
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves the previous file, and the message gives
    // the native path with the error.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw ErreurFichierEtude(QStringLiteral("Le fichier de l'étude « %1 » n'a pas pu être écrit : %2")
                                     .arg(QDir::toNativeSeparators(chemin), f.errorString()));
    return chemin;
}

std::optional<ServeurEtude> LitServeurEtude()
{
    // No account in the group means the study is not configured.
    const std::optional<CompteServeurFtp> c = LitServeurFtp(kGroupe);
    if (!c)
        return std::nullopt;
    ServeurEtude s;
    s.compte = c->compte;
    s.options = c->options;
    s.dossier = ValeurServeurs(kGroupe, QStringLiteral("dossier"));
    // Trailing slashes are dropped so the join below adds exactly one, e.g. "envois//" becomes
    // "envois".
    while (s.dossier.endsWith(QLatin1Char('/')))
        s.dossier.chop(1);
    return s;
}

ResultatEnvoiEtude EnvoiFtpEtude(TDatamodule1 &dm, const rtl::Clock &horloge)
{
    ResultatEnvoiEtude r;
    try {
        // A refused file ends the sending before the server settings are read.
        r.fichier = EcritFichierEtude(dm, horloge);
    } catch (const ErreurFichierEtude &e) {
        r.etat = ResultatEnvoiEtude::Etat::FichierRefuse;
        r.message = e.message();
        return r;
    }
    const std::optional<ServeurEtude> serveur = LitServeurEtude();
    // When not configured, the result keeps the path of the file just written.
    if (!serveur) {
        r.etat = ResultatEnvoiEtude::Etat::NonConfigure;
        r.message = MessageEtudeNonConfiguree;
        return r;
    }
    const QString nom = QFileInfo(r.fichier).fileName();
    // An empty folder sends to the bare name; "envois" and "123.urps" give "envois/123.urps".
    const QString distant = serveur->dossier.isEmpty() ? nom : serveur->dossier + QLatin1Char('/') + nom;
    try {
        // Sent over the copy of the last sending: a failed send leaves the server its previous file.
        net::envoieFtp(serveur->compte, r.fichier, distant, {}, serveur->options);
    } catch (const net::Erreur &e) {
        // After a failed upload the local file stays written and r.fichier still names it.
        r.etat = ResultatEnvoiEtude::Etat::EnvoiEchoue;
        r.message = QStringLiteral("Le fichier de l'étude a été écrit, mais son envoi a échoué :\n") + e.message();
        return r;
    }
    r.etat = ResultatEnvoiEtude::Etat::Envoye;
    return r;
}

void AnnonceEnvoiEtude(const ResultatEnvoiEtude &r, ModeEnvoiEtude mode)
{
    ui::Prompts &p = ui::prompts();
    // Success and the not-configured case are shown only in the explicit mode. A refused file and
    // a failed upload are always shown as errors.
    switch (r.etat) {
    case ResultatEnvoiEtude::Etat::Envoye:
        if (mode == ModeEnvoiEtude::Explicite)
            p.information(MessageEnvoiTermine);
        break;
    case ResultatEnvoiEtude::Etat::NonConfigure:
        if (mode == ModeEnvoiEtude::Explicite)
            p.warning(r.message);
        break;
    case ResultatEnvoiEtude::Etat::FichierRefuse:
    case ResultatEnvoiEtude::Etat::EnvoiEchoue:
        p.error(r.message);
        break;
    }
}
