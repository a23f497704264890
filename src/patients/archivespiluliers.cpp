/*
 * Lists, names and deletes the PDF plan copies of one month in a folder, and builds the patient
 * list offered beside them. A month steps across year ends. Its year and two-digit month feed two
 * things: the shell-style mask that is shown, and a case-insensitive regular expression that picks
 * the files and also accepts a patient's numbered "-2", "-3" copies. PurgeArchives deletes a list
 * of names such as the one FichiersArchives returns.
 */
#include "patients/archivespiluliers.h"

#include "platform/db/dataset.h"
#include "platform/db/ordrenoms.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

const QStringList &MoisArchives()
{
    static const QStringList mois = {
        QStringLiteral("Janvier"), QStringLiteral("Février"),  QStringLiteral("Mars"),      QStringLiteral("Avril"),
        QStringLiteral("Mai"),     QStringLiteral("Juin"),     QStringLiteral("Juillet"),   QStringLiteral("Aout"),
        QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre"),
    };
    return mois;
}

MoisArchive MoisArchive::precedent() const
{
    // Any month of 1 or less steps back to December of the year before: {y, 1} gives {y - 1, 12}.
    return mois <= 1 ? MoisArchive{annee - 1, 12} : MoisArchive{annee, mois - 1};
}

MoisArchive MoisArchive::suivant() const
{
    // Any month of 12 or more moves on to January of the next year.
    return mois >= 12 ? MoisArchive{annee + 1, 1} : MoisArchive{annee, mois + 1};
}

namespace {

QString Patient(qint64 noPatient)
{
    // Zero-padded on the left to five digits, so 42 gives "00042". A longer number is written
    // whole, not cut.
    return QStringLiteral("%1").arg(noPatient, 5, 10, QLatin1Char('0'));
}

QString AnneeMois(const MoisArchive &m)
{
    // Year, then month on two digits: year 2024, month 3 gives "202403".
    return QStringLiteral("%1%2").arg(m.annee).arg(m.mois, 2, 10, QLatin1Char('0'));
}

} // namespace

QString MasqueArchives(const MoisArchive &m, qint64 noPatient)
{
    return QLatin1Char('?') + AnneeMois(m) + QStringLiteral("????????") + QLatin1Char('-')
        + (noPatient == 0 ? QStringLiteral("*") : Patient(noPatient)) + QStringLiteral(".pdf");
}

QStringList FichiersArchives(const QString &dossier, const MoisArchive &m, qint64 noPatient)
{
    // The mask as the file list reads it ("?" one character, "*" any run),
    // without regard to case; for one patient, his numbered copies too.
    QString motif = QStringLiteral("^.") + QRegularExpression::escape(AnneeMois(m)) + QStringLiteral(".{8}-");
    // For one patient the number must end the stem, optionally followed by "-" and digits. So
    // "-00042-2.pdf" matches, but "-000421.pdf" does not. For every patient, any run is accepted.
    motif += noPatient == 0 ? QStringLiteral(".*") : Patient(noPatient) + QStringLiteral("(-[0-9]+)?");
    motif += QStringLiteral("\\.pdf$");
    const QRegularExpression re(motif, QRegularExpression::CaseInsensitiveOption);

    QStringList fichiers;
    const QDir d(dossier);
    // A missing folder gives an empty list, not an error.
    if (!d.exists())
        return fichiers;
    // Hidden files are included and the list is sorted by name. The ^ and $ anchors make the whole
    // name match, not just a part of it.
    for (const QString &nom : d.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (re.match(nom).hasMatch())
            fichiers << nom;
    return fichiers;
}

int PurgeArchives(const QString &dossier, const QStringList &fichiers)
{
    const QDir d(dossier);
    int supprimes = 0;
    for (const QString &nom : fichiers) {
        QFile f(d.filePath(nom));
        // A name that is already absent is skipped and not counted, so running the same list twice
        // deletes nothing the second time.
        if (!f.exists())
            continue;   // already gone: nothing left to delete
        // The count in the message covers only the files deleted before this one, which are not
        // restored.
        if (!f.remove())
            throw std::runtime_error(QStringLiteral("L'archive « %1 » n'a pas pu être supprimée (%2). La purge est "
                                                    "arrêtée : %3 archive(s) supprimée(s) avant elle.")
                                         .arg(QDir::toNativeSeparators(f.fileName()), f.errorString())
                                         .arg(supprimes)
                                         .toStdString());
        ++supprimes;
    }
    return supprimes;
}

std::vector<PatientArchive> PatientsArchives(db::Connection &c)
{
    // Entry 0 stands for every patient and always comes first, ahead of the sorted rows.
    std::vector<PatientArchive> liste{{0, QStringLiteral("<Tous les patients>")}};
    db::Dataset q(&c);
    // Every patient is listed, active or not, ordered by name and then first name as db::ParNom
    // orders them.
    q.setSql(QStringLiteral("Select * from T_patient\norder by ") + db::ParNom(QStringLiteral("nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom")));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString libelle = q.FieldByName(QStringLiteral("NOM")).asString() + QLatin1Char(' ')
            + q.FieldByName(QStringLiteral("PRENOM")).asString();
        // Inactive patients stay in the list, marked as archived.
        if (!q.FieldByName(QStringLiteral("ACTIF")).asBoolean())
            libelle += QStringLiteral(" (archivé)");
        liste.push_back({q.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt(), libelle});
    }
    return liste;
}
