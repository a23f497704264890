/*
 * Sets up the import test bench and turns what an import wrote into text that can be compared with
 * expected files. Banc builds an application folder and opens the dossier and the drug base in its
 * constructor. It hands the tests copies of the files in donnees/ and lets them add patients by
 * hand. The Depot functions read tables back through a db::Connection, one "name=value" line per
 * row under a "[table]" header. ConformeA compares such a dump with an expected file read by
 * Attendu. LigneTitan builds tab-separated input lines.
 */
#include "banc.h"

#include "data/bcb.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace banc {

namespace {

QString dossierDonnees() { return QStringLiteral(VELMA_SOURCE_DIR "/tests/exchange/donnees"); }

} // namespace

Banc::Banc()
{
    // The scripted dialogs are installed first, so any file dialog opened while the modules load
    // is already answered by the script.
    ui::setFileDialogs(&dialogues);
    dm = app.ouvreDossier();
    // The drug base file, with kSansCode added, is written into the application folder before the
    // module is created and Ouvre_Mybase opens it.
    fixtures::BaseDibEssai(app.fichier(QStringLiteral("Myvelmaquorin.dib")), {kSansCode});
    dib = app.moduleDib();
    dib->Ouvre_Mybase();
}

Banc::~Banc()
{
    // The modules are released before the dialog hook is cleared, so nothing still running can
    // reach `dialogues` through the global pointer once this member is about to be destroyed.
    dib.reset();
    dm.reset();
    ui::setFileDialogs(nullptr);
}

QString Banc::Copie(const QString &nom)
{
    const QString cible = app.fichier(nom);
    // QFile::copy refuses to overwrite an existing file, so an earlier copy of the same name is
    // removed first.
    QFile::remove(cible);
    QFile::copy(dossierDonnees() + QLatin1Char('/') + nom, cible);
    // The copy gets owner read and write whatever the source file's mode, so the code under test
    // can rewrite or delete it.
    QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
    return cible;
}

QString Banc::Ecrit(const QString &nom, const QByteArray &octets)
{
    const QString chemin = app.fichier(nom);
    QFile f(chemin);
    // WriteOnly truncates any earlier file; if the open fails, nothing is written but the path is
    // still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
    return chemin;
}

qint64 Banc::Patient(const QString &nom, const QString &identifiant)
{
    // PRENOM is always "Manuel"; only the name and the Identifiant come from the caller, bound as
    // parameters.
    dm->ADOConnection1.exec(QStringLiteral("INSERT INTO T_PATIENT (NOM, PRENOM, Identifiant, ACTIF) VALUES (?, ?, ?, -1)"),
                            {nom, QStringLiteral("Manuel"), identifiant});
    // The key of the row just inserted, which tests use as NOPATIENT.
    return dm->ADOConnection1.lastInsertId();
}

QString Depot(db::Connection &c)
{
    // Null is written as the word NULL so that it differs from an empty string; date columns hold
    // a day number read as a double and printed by DateToStr.
    auto valeur = [](const QSqlQuery &q, int i, bool date) {
        const QVariant v = q.value(i);
        if (v.isNull())
            return QStringLiteral("NULL");
        if (date)
            return rtl::DateToStr(v.toDouble());
        return v.toString();
    };
    auto table = [&](const QString &titre, const QString &sql, const QStringList &dates) {
        // Each table starts with a "[name]" line, and each row follows on its own line as
        // space-separated "FIELD=value" pairs in select order.
        QString texte = QStringLiteral("[%1]\n").arg(titre);
        QSqlQuery q = c.run(db::parseSql(sql), {});
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << q.record().fieldName(i) + QLatin1Char('=')
                         + valeur(q, i, dates.contains(q.record().fieldName(i), Qt::CaseInsensitive));
            texte += l.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
        return texte;
    };
    QStringList jours;
    // Builds one CASE per day column D01 to D31: the arg padding turns 5 into "05". Joined with
    // ||, they yield a 31-character string, e.g. days 1 and 3 set give "O.O" followed by 28 dots.
    for (int j = 1; j <= 31; ++j)
        jours << QStringLiteral("(case when D%1 <> 0 then 'O' else '.' end)").arg(j, 2, 10, QLatin1Char('0'));
    // Every table but T_MISC is ordered by its first column, the key, so rows come out in the same
    // order on every run and the dump can be compared with a file.
    return table(QStringLiteral("T_MISC"), QStringLiteral("select ResNom, ResFiness from T_MISC"), {})
        + table(QStringLiteral("T_PATIENT"),
                QStringLiteral("select NOPATIENT, ACTIF, Identifiant, NOM, PRENOM, JEUNEFILLE, NumeroChambre, Service, "
                               "RES11 || RES21 || RES31 || RES41 || RES51 || RES61 || RES71 as RES "
                               "from T_PATIENT order by 1"),
                {})
        + table(QStringLiteral("T_ORDONNANCE"),
                QStringLiteral("select NOORDO, NOPATIENT, NOMPATIENT, MEDECIN, DATECREATION, DATEMODIFICATION, "
                               "NUMEROORDO, REGENEREE from T_ORDONNANCE order by 1"),
                {QStringLiteral("DATECREATION"), QStringLiteral("DATEMODIFICATION")})
        + table(QStringLiteral("T_PRESCRIPTION"),
                QStringLiteral("select NoPrescrip, NOORDO, NOPATIENT, NOMPATIENT, NOMMED, CODECIP, NUMEROORDO, "
                               "NONRENOUVELABLE, CODAGEPRESCRIPTION, DATEDEBUT, DATEFIN, HORSPILULIER, AUBESOIN, "
                               "QTE1, QTE2, QTE3, QTE4, QTE5, ")
                    + jours.join(QStringLiteral(" || ")) + QStringLiteral(" as JOURS from T_PRESCRIPTION order by 1"),
                {QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN")});
}

QString DepotXml(db::Connection &c)
{
    // Same layout as Depot, plus a list of time columns printed as "hh:nn".
    auto table = [&](const QString &titre, const QString &sql, const QStringList &dates, const QStringList &heures) {
        QString texte = QStringLiteral("[%1]\n").arg(titre);
        QSqlQuery q = c.run(db::parseSql(sql), {});
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString nom = q.record().fieldName(i);
                const QVariant v = q.value(i);
                QString t;
                if (v.isNull())
                    t = QStringLiteral("NULL");
                else if (dates.contains(nom, Qt::CaseInsensitive))
                    t = rtl::DateToStr(v.toDouble());
                else if (heures.contains(nom, Qt::CaseInsensitive))
                    t = rtl::FormatDateTime(QStringLiteral("hh:nn"), v.toDouble());
                else
                    t = v.toString();
                // A line feed inside a value is written as the two characters \n, so each row
                // stays on one line of the dump; NULL is unaffected.
                l << nom + QLatin1Char('=') + t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            }
            texte += l.join(QLatin1Char(' ')) + QLatin1Char('\n');
        }
        return texte;
    };
    QStringList jours;
    for (int j = 1; j <= 31; ++j)
        jours << QStringLiteral("(case when D%1 <> 0 then 'O' else '.' end)").arg(j, 2, 10, QLatin1Char('0'));
    // The four HEUREDIV columns of T_PRESCRIPTION are the only ones printed as times.
    const QStringList heures = {QStringLiteral("HEUREDIV1"), QStringLiteral("HEUREDIV2"), QStringLiteral("HEUREDIV3"),
                                QStringLiteral("HEUREDIV4")};
    return table(QStringLiteral("T_MISC"), QStringLiteral("select ResNom from T_MISC"), {}, {})
        + table(QStringLiteral("T_PATIENT"),
                QStringLiteral("select NOPATIENT, ACTIF, Identifiant, NOM, PRENOM, JEUNEFILLE, Sexe, DateNaissance, NoSecu, "
                               "NumeroChambre, NumeroLit, Service, Medecin, "
                               "RES11 || RES21 || RES31 || RES41 || RES51 || RES61 || RES71 as RES, "
                               "length(PHOTOPATIENT) as PHOTO from T_PATIENT order by 1"),
                {QStringLiteral("DateNaissance")}, {})
        + table(QStringLiteral("T_ORDONNANCE"),
                QStringLiteral("select NOORDO, NOPATIENT, NOMPATIENT, MEDECIN, DATECREATION, DATEMODIFICATION, "
                               "REGENEREE from T_ORDONNANCE order by 1"),
                {QStringLiteral("DATECREATION"), QStringLiteral("DATEMODIFICATION")}, {})
        + table(QStringLiteral("T_PRESCRIPTION"),
                QStringLiteral("select NoPrescrip, NOORDO, NOPATIENT, NOMPATIENT, NOMMED, NoMed, CODECIP, NUMEROORDO, "
                               "NONRENOUVELABLE, CODAGEPRESCRIPTION, FREQUENCEJOUR, DATEDEBUT, DATEFIN, "
                               "DATEVERIFICATION, HORSPILULIER, AUBESOIN, APILER, MEDECIN, ORDRE, IDOSIRIS, "
                               "QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8, HEUREDIV1, HEUREDIV2, HEUREDIV3, "
                               "HEUREDIV4, REMARQUE, CommentaireAuBesoin, NumeroLot, NOLOT1, ")
                    + jours.join(QStringLiteral(" || ")) + QStringLiteral(" as JOURS from T_PRESCRIPTION order by 1"),
                {QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN"), QStringLiteral("DATEVERIFICATION")}, heures);
}

namespace {

// The rows of a query, one readable line each; the columns named in `dates`
// as dates, those in `heures` as times.
QString Table(db::Connection &c, const QString &titre, const QString &sql, const QStringList &dates,
              const QStringList &heures = {})
{
    // The shared form of the two lambdas above. Here a carriage return inside a value becomes the
    // two characters \r, while a line feed is kept as it is.
    QString texte = QStringLiteral("[%1]\n").arg(titre);
    QSqlQuery q = c.run(db::parseSql(sql), {});
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < q.record().count(); ++i) {
            const QString nom = q.record().fieldName(i);
            const QVariant v = q.value(i);
            QString valeur;
            if (v.isNull())
                valeur = QStringLiteral("NULL");
            else if (dates.contains(nom, Qt::CaseInsensitive))
                valeur = rtl::DateToStr(v.toDouble());
            else if (heures.contains(nom, Qt::CaseInsensitive))
                valeur = rtl::FormatDateTime(QStringLiteral("hh:nn"), v.toDouble());
            else
                valeur = v.toString();
            // Names are compared ignoring case; a null value stays NULL before any date or time
            // conversion is tried.
            l << nom + QLatin1Char('=') + valeur.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        }
        texte += l.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return texte;
}

} // namespace

QString DepotComplet(db::Connection &c)
{
    QStringList jours;
    for (int j = 1; j <= 31; ++j)
        jours << QStringLiteral("(case when D%1 <> 0 then 'O' else '.' end)").arg(j, 2, 10, QLatin1Char('0'));
    // Reuses the same day string as Depot; DLU1 is read as a date and the HEUREDIV columns as
    // hh:nn times.
    return Table(c, QStringLiteral("T_MISC"), QStringLiteral("select ResNom, ResFiness from T_MISC"), {})
        + Table(c, QStringLiteral("T_PATIENT"),
                QStringLiteral("select NOPATIENT, ACTIF, Identifiant, NOM, PRENOM, JEUNEFILLE, NumeroChambre, Service, "
                               "NoSecu, SEXE, Allergies, MEDECIN, DateNaissance, "
                               "RES11 || RES21 || RES31 || RES41 || RES51 || RES61 || RES71 as RES "
                               "from T_PATIENT order by 1"),
                {QStringLiteral("DateNaissance")})
        + Table(c, QStringLiteral("T_ORDONNANCE"),
                QStringLiteral("select NOORDO, NOPATIENT, NOMPATIENT, MEDECIN, DATECREATION, DATEMODIFICATION, "
                               "NUMEROORDO, REGENEREE from T_ORDONNANCE order by 1"),
                {QStringLiteral("DATECREATION"), QStringLiteral("DATEMODIFICATION")})
        + Table(c, QStringLiteral("T_PRESCRIPTION"),
                QStringLiteral("select NoPrescrip, NOORDO, NOPATIENT, NOMPATIENT, NOMMED, CODECIP, NUMEROORDO, "
                               "NONRENOUVELABLE, CODAGEPRESCRIPTION, FREQUENCEJOUR, DATEDEBUT, DATEFIN, HORSPILULIER, "
                               "AUBESOIN, QTE1, QTE2, QTE3, QTE4, QTE5, QTE6, QTE7, QTE8, HEUREDIV1, HEUREDIV2, "
                               "HEUREDIV3, HEUREDIV4, REMARQUE, CommentaireAuBesoin, NOLOT1, DLU1, ")
                    + jours.join(QStringLiteral(" || ")) + QStringLiteral(" as JOURS from T_PRESCRIPTION order by 1"),
                {QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN"), QStringLiteral("DLU1")},
                {QStringLiteral("HEUREDIV1"), QStringLiteral("HEUREDIV2"), QStringLiteral("HEUREDIV3"),
                 QStringLiteral("HEUREDIV4")});
}

QString DepotAjoutsBase(db::Connection &dib)
{
    QString texte;
    // Only rows with PERSO not zero are listed, ordered by NOMEDOC, so the rows of the base itself
    // stay out of the dump.
    QSqlQuery q = dib.run(db::parseSql(QStringLiteral(
                              "select CODECIP, CODECIP13, LIBELLEMEDOC, GALENIQUE, HORSPILULIER, ARCHIVE, PERSO, AVK "
                              "from T_BCB where PERSO <> 0 order by NOMEDOC")),
                          {});
    // The two codes and the label are stored scrambled and go through DecodeBcb; the other five
    // columns are printed raw. Because all eight strings are passed to one arg call, a value that
    // contains "%1" is not substituted again.
    while (q.next())
        texte += QStringLiteral("CODECIP=%1 CODECIP13=%2 LIBELLEMEDOC=%3 GALENIQUE=%4 HORSPILULIER=%5 ARCHIVE=%6 "
                                "PERSO=%7 AVK=%8\n")
                     .arg(DecodeBcb(q.value(0).toString()), DecodeBcb(q.value(1).toString()),
                          DecodeBcb(q.value(2).toString()), q.value(3).toString(), q.value(4).toString(),
                          q.value(5).toString(), q.value(6).toString(), q.value(7).toString());
    return texte;
}

QString Attendu(const QString &nom)
{
    // Expected dumps are read from the source tree, not from the application folder.
    QFile f(dossierDonnees() + QLatin1Char('/') + nom);
    // An unreadable or missing file gives a null string, which no non-empty dump can equal.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool ConformeA(const QString &depot, const QString &nom)
{
    if (depot == Attendu(nom))
        return true;
    // The differing dump goes to the system temporary folder as "<name>.obtenu", not beside the
    // expected file. The warning names that path even if the write failed.
    QFile f(QDir::temp().filePath(nom + QStringLiteral(".obtenu")));
    if (f.open(QIODevice::WriteOnly))
        f.write(depot.toUtf8());
    qWarning("Dump differs from %s: see %s", qPrintable(nom), qPrintable(f.fileName()));
    return false;
}

QString LigneTitan(const std::map<int, QString> &colonnes, int nombre)
{
    // Starts with `nombre` empty columns; a key outside 1..nombre is dropped. Example: {{2, "X"}}
    // with nombre 3 gives "\tX\t", and 61 columns always give 60 tabs.
    QStringList c(nombre);
    for (const auto &[n, texte] : colonnes)
        if (n >= 1 && n <= nombre)
            c[n - 1] = texte;
    return c.join(QLatin1Char('\t'));
}

} // namespace banc
