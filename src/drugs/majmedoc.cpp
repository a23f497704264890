/*
 * Updates the drug base: downloads and checks a new shipped base, migrates older dossiers, and
 * replaces the reference tables of the drug connection while keeping the pharmacy's own codes.
 * DownloadDeLaBase only fetches and checks the shipped file, then renames it into the application
 * folder. MiseAJourDeLaBase runs the version steps on both connections. RemplaceTablesBcb then
 * copies the shipped tables in through an ATTACH, and SauvegardeCodesPersonnels writes the
 * T_BCBSUPP rows back over them. The helpers read rows as maps keyed by upper-cased column names,
 * which is why every lookup uses capitals.
 */
#include "drugs/majmedoc.h"

#include "data/bcb.h"
#include "data/fichiers.h"
#include "drugs/envoiemail.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/connection.h"
#include "platform/db/databasefile.h"
#include "platform/db/sqltext.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <set>
#include <vector>

namespace {

// These names are looked up in the application folder. The archive must hold a file whose name
// equals kBaseLivree when case is ignored.
const QString kBaseLivree = QStringLiteral("VelmaquorinBase.dib");
const QString kArchive = QStringLiteral("VelmaquorinBase.zip");
const QString kModele = QStringLiteral("Basevide.mdb");

// The rows of a query as maps of upper-cased column names.
std::vector<QVariantMap> lignes(db::Connection &c, const QString &sql, const QVariantList &valeurs = {})
{
    std::vector<QVariantMap> r;
    QSqlQuery q = c.run(db::parseSql(sql), valeurs);
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            m.insert(rec.fieldName(i).toUpper(), q.value(i));
        r.push_back(std::move(m));
    }
    // Read errors are checked once all rows have been taken.
    c.checkRead(q, sql);
    return r;
}

QString texte(const QVariantMap &m, const char *colonne)
{
    const QVariant v = m.value(QLatin1String(colonne));
    // NULL gives empty text instead of a converted value.
    return v.isNull() ? QString() : v.toString();
}

// Any non-zero value counts as yes, so both -1 and 1 read as true.
bool oui(const QVariantMap &m, const char *colonne) { return m.value(QLatin1String(colonne)).toLongLong() != 0; }

// Stored yes / no.
int yn(bool b) { return b ? -1 : 0; }

// The columns of a table, as its file declares them.
QStringList colonnes(db::Connection &c, const QString &schema, const QString &table)
{
    QStringList r;
    for (const QVariantMap &m : lignes(c, QStringLiteral("select name from pragma_table_info(?, ?)"), {table, schema}))
        r << texte(m, "NAME");
    return r;
}

} // namespace

MiseAJourMedicaments::MiseAJourMedicaments(db::Connection &dossier, db::Connection &dib, QString repApplication)
    : m_dossier(dossier), m_dib(dib), m_rep(std::move(repApplication))
{
}

QString MiseAJourMedicaments::CheminBaseLivree() const { return TrouveFichier(m_rep, kBaseLivree); }
QString MiseAJourMedicaments::CheminModele() const { return TrouveFichier(m_rep, kModele); }
// The archive path is always in the application folder and is not searched for, unlike the two
// other files.
QString MiseAJourMedicaments::CheminArchive() const { return QDir(m_rep).filePath(kArchive); }

QString MiseAJourMedicaments::DateBase(db::Connection &dib)
{
    // The version date is stored as the label of the row whose code is "***". Callers treat an
    // empty result as a base without a date.
    return dib.scalar(QStringLiteral("Select LIBELLEMEDOC from T_BCB where CODECIP = :code"), {QStringLiteral("***")})
        .toString();
}

QString MiseAJourMedicaments::AdresseArchive()
{
    QString serveur = ValeurServeurs(QStringLiteral("MiseAJour"), QStringLiteral("serveur"));
    if (serveur.isEmpty())
        return QString();
    while (serveur.endsWith(QLatin1Char('/')))
        serveur.chop(1);
    if (!serveur.contains(QStringLiteral("://")))
        serveur.prepend(QStringLiteral("http://"));
    return serveur + QStringLiteral("/velmaquorin/VelmaquorinBase.zip");
}

void MiseAJourMedicaments::Etape(const QString &t, int position, int maximum)
{
    // The progress callback is optional, and every step is silent without it.
    if (progression)
        progression(t, position, maximum);
}

QString MiseAJourMedicaments::DownloadDeLaBase(const QString &url)
{
    const QString archive = CheminArchive();
    // The previous archive is removed first, even when no address is configured.
    QFile::remove(archive);
    if (url.isEmpty())
        return QStringLiteral("Le téléchargement n'est pas configuré : l'adresse du serveur manque dans « serveurs.ini ».");
    try {
        net::telecharge(url, archive, progressionTelechargement, optionsReseau);
    } catch (const net::Erreur &e) {
        return e.message();
    }

    // Only the shipped base is taken from the archive, and only once it reads as one.
    QTemporaryDir travail(QDir(m_rep).filePath(QStringLiteral("majXXXXXX")));
    // The working folder is created inside the application folder, so the final rename stays
    // within that folder. QTemporaryDir deletes it and whatever is left in it when travail goes
    // out of scope.
    if (!travail.isValid())
        return QStringLiteral("Impossible de créer un dossier de travail dans %1.").arg(QDir::toNativeSeparators(m_rep));
    const archive::ExtractResult r = archive::extractZip(archive, travail.path());
    // A non-empty error means the archive was refused. Without an error, opened false means it
    // could not be read at all.
    if (!r.error.isEmpty())
        return QStringLiteral("L'archive téléchargée est refusée : %1").arg(r.error);
    if (!r.opened)
        return QStringLiteral("L'archive téléchargée ne peut pas être lue.");
    QString extrait;
    // If several entries match when case is ignored, the last one wins.
    for (const QString &nom : r.extracted)
        if (nom.compare(kBaseLivree, Qt::CaseInsensitive) == 0)
            extrait = travail.filePath(nom);
    if (extrait.isEmpty())
        return QStringLiteral("L'archive téléchargée ne contient pas la base « %1 ».").arg(kBaseLivree);
    try {
        db::Connection c;
        // The extracted base is opened read-only and must pass the integrity check and carry a
        // version date. Only then is the base in place touched. The connection is closed before
        // the file is renamed.
        db::openForReading(c, extrait);
        const QStringList fautes = db::checkIntegrity(c, false);
        if (!fautes.isEmpty())
            return QStringLiteral("La base téléchargée est endommagée : %1").arg(fautes.first());
        if (DateBase(c).isEmpty())
            return QStringLiteral("La base téléchargée n'a pas de date de version : elle n'est pas utilisée.");
        c.close();
    } catch (const std::exception &e) {
        return QStringLiteral("La base téléchargée ne peut pas être ouverte : %1").arg(QString::fromUtf8(e.what()));
    }
    // Put in place by a rename within the application folder.
    const QString cible = CheminBaseLivree();
    // The current base is set aside as ".ancienne" and the new one renamed in. The old base is
    // renamed back if that second rename fails. On success the set-aside copy is removed.
    const QString ancienne = cible + QStringLiteral(".ancienne");
    QFile::remove(ancienne);
    const bool avait = QFile::exists(cible);
    if (avait && !QFile::rename(cible, ancienne))
        return QStringLiteral("La base « %1 » ne peut pas être remplacée.").arg(QDir::toNativeSeparators(cible));
    if (!QFile::rename(extrait, cible)) {
        if (avait)
            QFile::rename(ancienne, cible);
        return QStringLiteral("La base « %1 » ne peut pas être remplacée.").arg(QDir::toNativeSeparators(cible));
    }
    QFile::remove(ancienne);
    return QString();
}

QString MiseAJourMedicaments::Version()
{
    // This is the version of the first T_MISC row, trimmed, and it is empty on a dossier that
    // never had one.
    return m_dossier.scalar(QStringLiteral("select VERSIONBDD from T_MISC order by NOMISC")).toString().trimmed();
}

void MiseAJourMedicaments::MiseAJourDeLaBase(const std::function<void(const QString &)> &trace)
{
    // The version steps of an old dossier and the version they end on are
    // written together (one transaction of each base, the dossier committed
    // last): a failure leaves both as they were, and the next update starts again.
    if (Version() != QLatin1String("180")) {
        // The branches are tested one after another on the current version. Only
        // FusionSupplementBcbSupp writes a version. So an empty version runs the first five steps
        // and then the merge; "170" runs its two steps and then the merge; any other version below
        // "180" runs only the merge.
        db::Transaction td(m_dossier);
        db::Transaction tb(m_dib);
        if (Version().isEmpty()) {
            CopiePersoVersBcbSupp(false);
            RecupAnciensCodes();
            CopieSupplementVersAffsaps();
            RenommeMedicamentsPrescrits();
            RecopieMedecinOrdonnance();
        }
        if (Version() == QLatin1String("170")) {
            CopiePersoVersBcbSupp(true);
            CopieSupplementVersAffsaps();
        }
        if (Version() == QLatin1String("173"))
            CopieSupplementVersAffsaps();
        FusionSupplementBcbSupp();
        // The drug connection commits before the dossier. Its transaction is declared second, so
        // it is also released first.
        tb.commit();
        td.commit();
    }

    // This runs on every update, whatever the version, in its own transaction on the drug
    // connection.
    RemplaceTablesBcb();

    double dateBcb = 0;
    {
        db::Connection modele;
        db::openForReading(modele, CheminModele());
        // DATEBCB comes from the first T_Misc row of the empty model base, not from the shipped
        // base. The model connection ends with the block.
        dateBcb = modele.scalar(QStringLiteral("Select DATEBCB from T_Misc order by NOMISC")).toDouble();
    }
    db::Transaction td(m_dossier);
    // Every T_MISC row gets version "180" and the model's date, in one dossier transaction that
    // also covers the trace.
    m_dossier.exec(QStringLiteral("update T_MISC set VERSIONBDD = '180', DATEBCB = ?"), {dateBcb});
    if (trace)
        trace(QStringLiteral("Mise à jour base de médicaments"));
    td.commit();
}

void MiseAJourMedicaments::CopiePersoVersBcbSupp(bool decode)
{
    for (const QVariantMap &m : lignes(m_dossier, QStringLiteral("select CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER, "
                                                                 "FAVORIS from T_AFFSAPS where PERSO <> 0 order by NOMEDOC"))) {
        // The "170" step passes decode true and reads T_AFFSAPS codes and labels as scrambled; the
        // empty-version step takes them as they are.
        const QString code = decode ? DecodeBcb(texte(m, "CODECIP")) : texte(m, "CODECIP");
        const QString libelle = decode ? DecodeBcb(texte(m, "LIBELLEMEDOC")) : texte(m, "LIBELLEMEDOC");
        // The first T_BCBSUPP row with the same code, by NOCIPCOMP, is overwritten; otherwise a
        // new row is inserted.
        const QVariant no = m_dib.scalar(QStringLiteral("select NOCIPCOMP from T_BCBSUPP where CODECIP = :code "
                                                        "order by NOCIPCOMP"),
                                         {code});
        if (no.isNull()) {
            m_dib.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, LIBELLESUBSTITUTION, HPSUPP, FAVORIS) "
                                      "values (?, ?, ?, ?)"),
                       {code, libelle, yn(oui(m, "HORSPILULIER")), yn(oui(m, "FAVORIS"))});
        } else {
            m_dib.exec(QStringLiteral("update T_BCBSUPP set CODECIP = ?, LIBELLESUBSTITUTION = ?, HPSUPP = ?, FAVORIS = ? "
                                      "where NOCIPCOMP = ?"),
                       {code, libelle, yn(oui(m, "HORSPILULIER")), yn(oui(m, "FAVORIS")), no});
        }
    }
}

void MiseAJourMedicaments::RecupAnciensCodes()
{
    const std::vector<QVariantMap> presc = lignes(
        m_dossier, QStringLiteral("select NOPRESCRIP, CODECIP, NOMMED, HORSPILULIER from T_PRESCRIPTION order by NOPRESCRIP"));
    db::Connection modele;
    db::openForReading(modele, CheminModele());
    int n = 0;
    for (const QVariantMap &l : presc) {
        // ++n counts from 1, so the last step shows size of size.
        Etape(QStringLiteral("Recup anciens codes"), ++n, int(presc.size()));
        const QString code = texte(l, "CODECIP");
        // A prescription is skipped when the model base knows its code (searched scrambled) or
        // T_BCBSUPP already holds it.
        if (!modele.scalar(QStringLiteral("Select NOMEDOC from T_affsaps where codecip = :codecherche"), {EncodeBcb(code)})
                 .isNull())
            continue;
        if (!m_dib.scalar(QStringLiteral("select NOCIPCOMP from T_BCBSUPP where CODECIP = ?"), {code}).isNull())
            continue;
        const std::vector<QVariantMap> ancien = lignes(
            m_dossier, QStringLiteral("select CODECIP, CODECIP13 from T_AFFSAPS where CODECIP = ? order by NOMEDOC"), {code});
        if (ancien.empty())
            continue;
        // The first T_AFFSAPS row of the code supplies the code and CODECIP13 written to
        // T_BCBSUPP. The new row is marked as a favourite (-1) and uses the prescribed name as its
        // label.
        const QString nouveauCode = texte(ancien.front(), "CODECIP");
        m_dib.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, FAVORIS) "
                                  "values (?, ?, ?, ?, -1)"),
                   {nouveauCode, texte(ancien.front(), "CODECIP13"), texte(l, "NOMMED"), yn(oui(l, "HORSPILULIER"))});
        if (code.isEmpty())
            m_dossier.exec(QStringLiteral("update T_PRESCRIPTION set CODECIP = ? where NOPRESCRIP = ?"),
                           {nouveauCode, l.value(QStringLiteral("NOPRESCRIP"))});
    }
}

void MiseAJourMedicaments::CopieSupplementVersAffsaps()
{
    for (const QVariantMap &s : lignes(m_dossier, QStringLiteral("select CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, "
                                                                 "FAVORIS from T_affsupplement order by NOSUPPLEMENT"))) {
        // The supplement label goes to COMMENTAIRE as plain text. A new T_AFFSAPS row stores its
        // codes and label scrambled, the form the lookup above searches for.
        const QString libelle = texte(s, "LIBELLESUBSTITUTION");
        const QVariant no = m_dossier.scalar(QStringLiteral("select NOMEDOC from T_AFFSAPS where CODECIP = ? order by NOMEDOC"),
                                             {EncodeBcb(texte(s, "CODECIP"))});
        if (!no.isNull())
            m_dossier.exec(QStringLiteral("update T_AFFSAPS set COMMENTAIRE = ?, HORSPILULIER = ?, FAVORIS = ? "
                                          "where NOMEDOC = ?"),
                           {libelle, yn(oui(s, "HPSUPP")), yn(oui(s, "FAVORIS")), no});
        else
            m_dossier.exec(QStringLiteral("insert into T_AFFSAPS (CODECIP, CODECIP13, LIBELLEMEDOC, COMMENTAIRE, "
                                          "HORSPILULIER, FAVORIS) values (?, ?, ?, ?, ?, ?)"),
                           {EncodeBcb(texte(s, "CODECIP")), EncodeBcb(texte(s, "CODECIP13")), EncodeBcb(libelle), libelle,
                            yn(oui(s, "HPSUPP")), yn(oui(s, "FAVORIS"))});
    }
}

void MiseAJourMedicaments::RenommeMedicamentsPrescrits()
{
    const std::vector<QVariantMap> presc = lignes(
        m_dossier, QStringLiteral("Select NOPRESCRIP, CODECIP, NOMPATIENT from T_prescription Order by datedebut, NOPRESCRIP"));
    int n = 0;
    for (const QVariantMap &l : presc) {
        // n++ counts from 0 here, so the last step shows size−1 of size.
        Etape(texte(l, "NOMPATIENT"), n++, int(presc.size()));
        const QString code = texte(l, "CODECIP");
        if (code.isEmpty())
            continue;
        // The label is looked up by the 7-digit code first, then as a 13-digit code. The stored
        // label is decoded before it is written to NOMMED. With no match, the name is left as it
        // was.
        QVariant libelle = m_dossier.scalar(
            QStringLiteral("select libellemedoc from T_affsaps where codecip = ? order by codecip, NOMEDOC"), {EncodeBcb(code)});
        if (libelle.isNull())
            libelle = m_dossier.scalar(
                QStringLiteral("select libellemedoc from T_affsaps where codecip13 = ? order by codecip, NOMEDOC"),
                {EncodeBcb(code)});
        if (!libelle.isNull())
            m_dossier.exec(QStringLiteral("update T_PRESCRIPTION set NOMMED = ? where NOPRESCRIP = ?"),
                           {DecodeBcb(libelle.toString()), l.value(QStringLiteral("NOPRESCRIP"))});
    }
}

void MiseAJourMedicaments::RecopieMedecinOrdonnance()
{
    // The doctor is copied from the linked T_ORDONNANCE only where that value is neither NULL nor
    // empty, so no existing MEDECIN is cleared.
    m_dossier.exec(QStringLiteral(
        "update T_PRESCRIPTION set MEDECIN = (select o.MEDECIN from T_ORDONNANCE o where o.NOORDO = T_PRESCRIPTION.NOORDO) "
        "where coalesce((select o.MEDECIN from T_ORDONNANCE o where o.NOORDO = T_PRESCRIPTION.NOORDO), '') <> ''"));
}

void MiseAJourMedicaments::FusionSupplementBcbSupp()
{
    for (const QVariantMap &s : lignes(m_dossier, QStringLiteral("select CODECIP, CODECIP13, LIBELLESUBSTITUTION, COMPLEMENT, "
                                                                 "HPSUPP, FAVORIS from T_affsupplement order by NOSUPPLEMENT"))) {
        // The value order suits both statements below; the update appends NOCIPCOMP for its where
        // clause.
        const QVariantList valeurs{s.value(QStringLiteral("CODECIP")), s.value(QStringLiteral("LIBELLESUBSTITUTION")),
                                   s.value(QStringLiteral("COMPLEMENT")), yn(oui(s, "HPSUPP")), yn(oui(s, "FAVORIS")),
                                   s.value(QStringLiteral("CODECIP13"))};
        // collate binary makes the code match exact, including letter case, whatever the column's
        // collation.
        const QVariant no = m_dib.scalar(QStringLiteral("select NOCIPCOMP from T_BCBSUPP where CODECIP = ? collate binary "
                                                        "order by NOCIPCOMP"),
                                         {texte(s, "CODECIP")});
        if (no.isNull())
            m_dib.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, LIBELLESUBSTITUTION, COMPLEMENT, HPSUPP, FAVORIS, "
                                      "CODECIP13) values (?, ?, ?, ?, ?, ?)"),
                       valeurs);
        else
            m_dib.exec(QStringLiteral("update T_BCBSUPP set CODECIP = ?, LIBELLESUBSTITUTION = ?, COMPLEMENT = ?, HPSUPP = ?, "
                                      "FAVORIS = ?, CODECIP13 = ? where NOCIPCOMP = ?"),
                       valeurs + QVariantList{no});
    }
    // This sets the version on every T_MISC row, inside the caller's dossier transaction.
    m_dossier.exec(QStringLiteral("update T_MISC set VERSIONBDD = '180'"));
}

void MiseAJourMedicaments::RemplaceTablesBcb()
{
    const QString livree = CheminBaseLivree();
    if (!QFile::exists(livree))
        throw std::runtime_error(QStringLiteral("La base de médicaments livrée « %1 » est introuvable.")
                                     .arg(QDir::toNativeSeparators(livree)).toStdString());
    {
        // The shipped base must read as one before anything is removed.
        db::Connection c;
        db::openForReading(c, livree);
        if (DateBase(c).isEmpty())
            throw std::runtime_error(QStringLiteral("La base de médicaments livrée « %1 » n'a pas de date de version.")
                                         .arg(QDir::toNativeSeparators(livree)).toStdString());
    }
    // ATTACH runs before the transaction starts. Detache is declared before tr, so the transaction
    // ends first and DETACH runs on every exit, throws included. Any DETACH error is swallowed so
    // the destructor never throws.
    m_dib.exec(QStringLiteral("ATTACH DATABASE ? AS livree"), {livree});
    struct Detache {
        db::Connection &c;
        ~Detache()
        {
            try { c.exec(QStringLiteral("DETACH DATABASE livree")); } catch (...) {}
        }
    } detache{m_dib};

    db::Transaction tr(m_dib);
    // The reference rows of the pharmacy's own codes, kept whole (anticoagulant,
    // contraceptive, aspect...) for those the new base lacks.
    std::set<QString> propres;
    // Codes are encoded to match the stored form in T_BCB, and the set drops duplicates.
    for (const QVariantMap &s : lignes(m_dib, QStringLiteral("select CODECIP from T_BCBSUPP")))
        if (!texte(s, "CODECIP").isEmpty())
            propres.insert(EncodeBcb(texte(s, "CODECIP")));
    // "where 0" copies the column layout of T_BCB with no rows. The delete then clears rows left
    // by an earlier run on the same connection.
    m_dib.exec(QStringLiteral("create temp table if not exists bcb_propres as select * from main.T_BCB where 0"));
    m_dib.exec(QStringLiteral("delete from temp.bcb_propres"));
    for (const QString &code : propres)
        m_dib.exec(QStringLiteral("insert into temp.bcb_propres select * from main.T_BCB where CODECIP = ?"), {code});

    Etape(QStringLiteral("Suppression des anciens codes"));
    for (const char *t : {"T_BCB", "T_GENERIQUE", "T_FORME", "T_CLASSE", "T_CLASSEATC"})
        m_dib.exec(QStringLiteral("delete from main.%1").arg(QLatin1String(t)));

    Etape(QStringLiteral("Ajout des nouveaux codes"));
    for (const char *t : {"T_BCB", "T_GENERIQUE", "T_CLASSE", "T_CLASSEATC"}) {
        const QString table = QLatin1String(t);
        // Columns by name: the two files may declare them in another order.
        QStringList communes;
        const QStringList source = colonnes(m_dib, QStringLiteral("livree"), table);
        // Columns are taken in main's order and quoted. A column found on only one side is left
        // out, so a main column absent from the shipped table gets its default.
        for (const QString &c : colonnes(m_dib, QStringLiteral("main"), table))
            for (const QString &s : source)
                if (c.compare(s, Qt::CaseInsensitive) == 0)
                    communes << QLatin1Char('"') + c + QLatin1Char('"');
        if (communes.isEmpty())
            throw std::runtime_error(QStringLiteral("La table %1 manque dans la base de médicaments livrée.")
                                         .arg(table).toStdString());
        const QString liste = communes.join(QStringLiteral(", "));
        m_dib.exec(QStringLiteral("insert into main.%1 (%2) select %2 from livree.%1").arg(table, liste));
    }
    // The kept rows whose code the new base lacks come back, under new keys.
    const QStringList tous = colonnes(m_dib, QStringLiteral("main"), QStringLiteral("T_BCB"));
    QStringList sansCle;
    for (const QString &c : tous)
        if (c.compare(QLatin1String("NOMEDOC"), Qt::CaseInsensitive) != 0)
            sansCle << QLatin1Char('"') + c + QLatin1Char('"');
    // NOMEDOC is left out, so the restored rows get new keys. "not exists" restores only codes the
    // new base lacks, in their former key order.
    m_dib.exec(QStringLiteral("insert into main.T_BCB (%1) select %1 from temp.bcb_propres p "
                              "where not exists (select 1 from main.T_BCB b where b.CODECIP = p.CODECIP) "
                              "order by p.NOMEDOC")
                   .arg(sansCle.join(QStringLiteral(", "))));
    m_dib.exec(QStringLiteral("drop table temp.bcb_propres"));

    // This runs inside the same transaction, so a failure here also undoes the table replacement.
    SauvegardeCodesPersonnels();
    tr.commit();
}

void MiseAJourMedicaments::SauvegardeCodesPersonnels()
{
    Etape(QStringLiteral("Sauvegarde des codes personnels"));
    for (const QVariantMap &s : lignes(m_dib, QStringLiteral("select CODECIP, CODECIP13, LIBELLESUBSTITUTION, HPSUPP, FAVORIS, "
                                                             "PHOTOPERSO from T_BCBSUPP order by NOCIPCOMP"))) {
        const QString code = EncodeBcb(texte(s, "CODECIP"));
        const QString libelle = texte(s, "LIBELLESUBSTITUTION");
        const QByteArray photo = s.value(QStringLiteral("PHOTOPERSO")).toByteArray();
        const QVariant no = m_dib.scalar(QStringLiteral("select NOMEDOC from main.T_BCB where CODECIP = ? order by NOMEDOC"),
                                         {code});
        // When the new base has the code, comment, hors-pilulier and favourite flags are
        // overwritten. The photo is written only when present, so an empty one never clears
        // SURPRISE180.
        if (!no.isNull()) {
            m_dib.exec(QStringLiteral("update main.T_BCB set COMMENTAIRE = ?, HORSPILULIER = ?, FAVORIS = ? where NOMEDOC = ?"),
                       {libelle, yn(oui(s, "HPSUPP")), yn(oui(s, "FAVORIS")), no});
            if (!photo.isEmpty())
                m_dib.exec(QStringLiteral("update main.T_BCB set SURPRISE180 = ? where NOMEDOC = ?"), {photo, no});
        } else {
            // A code the new base lacks gets a row of its own. Its codes and label are stored
            // scrambled, and the label is also kept plain in COMMENTAIRE.
            m_dib.exec(QStringLiteral("insert into main.T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC, COMMENTAIRE, HORSPILULIER, "
                                      "FAVORIS, SURPRISE180) values (?, ?, ?, ?, ?, ?, ?)"),
                       {code, EncodeBcb(texte(s, "CODECIP13")), EncodeBcb(libelle), libelle, yn(oui(s, "HPSUPP")),
                        yn(oui(s, "FAVORIS")), photo.isEmpty() ? QVariant() : QVariant(photo)});
        }
    }
    // Sent with an empty text once every row is written.
    Etape(QString());
}
