#include "shell/listepatients.h"

#include "data/datamodule1.h"

#include <array>

QColor CouleurValeur(qint64 valeur)
{
    const quint32 v = quint32(valeur);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

namespace {

// The orders of the column titles; nothing else ever reaches the ORDER BY.
struct OrdreColonne {
    const char *champ;
    const char *ordre;
};
constexpr std::array<OrdreColonne, 5> kOrdres{{
    {"NOM", "NOM, PRENOM"},
    {"PRENOM", "PRENOM"},
    {"NUMEROCHAMBRE", "NUMEROCHAMBRE, NOM, PRENOM"},
    {"SERVICE", "SERVICE, NOM, PRENOM"},
    {"MEDECIN", "MEDECIN, NOM, PRENOM"},
}};

bool OrdreConnu(const QString &ordre)
{
    if (ordre == OrdreTriDefaut)
        return true;
    for (const auto &o : kOrdres)
        if (ordre == QLatin1String(o.ordre))
            return true;
    return false;
}

} // namespace

RequetePatientsSql RequetePatients(const FiltrePatients &filtre)
{
    RequetePatientsSql r;
    r.lignes << QStringLiteral("select * from T_patient");
    QString liaison = QStringLiteral("WHERE");
    if (filtre.cacherInactifs) {
        // Yes is stored as -1: any non-zero value is active.
        r.lignes << liaison + QStringLiteral(" ACTIF <> 0");
        liaison = QStringLiteral("AND");
    }
    if (!filtre.service.isEmpty()) {
        r.lignes << liaison + QStringLiteral(" service = :service");
        r.params.insert(QStringLiteral("service"), filtre.service);
        liaison = QStringLiteral("AND");
    }
    if (!filtre.medecin.isEmpty()) {
        r.lignes << liaison + QStringLiteral(" Medecin = :medecin");
        r.params.insert(QStringLiteral("medecin"), filtre.medecin);
    }
    r.lignes << QStringLiteral("order by ") + (OrdreConnu(filtre.ordre) ? filtre.ordre : OrdreTriDefaut);
    return r;
}

std::optional<QString> OrdreDeColonne(const QString &champ)
{
    const QString c = champ.toUpper();
    for (const auto &o : kOrdres)
        if (c == QLatin1String(o.champ))
            return QString::fromLatin1(o.ordre);
    return std::nullopt;
}

ListesFiltres ReCupservices(db::Dataset &patients)
{
    ListesFiltres l;
    if (!patients.Active())
        return l;
    const int pos = patients.RecNo();
    auto ajoute = [](QStringList &liste, QStringList &saisis, const QString &valeur) {
        const QString v = valeur.toUpper();
        if (v.isEmpty() || liste.size() >= ListesFiltres::Maximum || liste.contains(v))
            return;
        liste << v;
        saisis << valeur;
    };
    for (patients.First(); !patients.Eof(); patients.Next()) {
        ajoute(l.services, l.servicesSaisis, patients.FieldByName(QStringLiteral("Service")).asString());
        ajoute(l.medecins, l.medecinsSaisis, patients.FieldByName(QStringLiteral("Medecin")).asString());
    }
    if (pos > 0)
        patients.setRecNo(pos);
    return l;
}

LigneTraitement LigneTraitement::DeLigne(db::Dataset &p)
{
    LigneTraitement l;
    l.nomMed = p.FieldByName(QStringLiteral("NOMMED")).asString();
    l.dateDebut = p.FieldByName(QStringLiteral("DATEDEBUT")).asDateTime();
    l.dateFin = p.FieldByName(QStringLiteral("DATEFIN")).asDateTime();
    l.dateVerification = p.FieldByName(QStringLiteral("DATEVERIFICATION")).asDateTime();
    l.horsPilulier = p.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    l.auBesoin = p.FieldByName(QStringLiteral("AUBESOIN")).asBoolean();
    l.manuel = p.FieldByName(QStringLiteral("MANUEL")).asBoolean();
    l.qte5 = p.FieldByName(QStringLiteral("QTE5")).asFloat();
    l.codage = p.FieldByName(QStringLiteral("CODAGEPRESCRIPTION")).asInteger();
    return l;
}

CelluleTraitement RegleCelluleTraitement(int colonne, const LigneTraitement &l, rtl::TDateTime aujourdhui)
{
    CelluleTraitement c;
    c.dessinee = true;
    auto date = [](rtl::TDateTime d) {
        return d != 0 ? rtl::toDate(d).toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    switch (colonne) {
    case ColBande:
        c.fond = Qt::white;
        if (l.dateVerification == 0) {
            if (l.dateDebut == aujourdhui)
                c.fond = CouleurValeur(255);          // red
            else if (l.dateDebut == aujourdhui - 1)
                c.fond = CouleurValeur(33023);        // orange
            else if (l.dateDebut == aujourdhui - 2)
                c.fond = CouleurValeur(65535);        // yellow
        }
        break;
    case ColMedicament:
        c.texte = l.nomMed;
        // The last true test wins.
        if (l.horsPilulier)
            c.encre = CouleurValeur(255);
        if (l.auBesoin)
            c.encre = CouleurValeur(16711680);
        if (l.manuel)
            c.encre = CouleurValeur(32768);
        break;
    case ColFin:
        c.texte = date(l.dateFin);
        break;
    case ColAutre:
        if (l.auBesoin)
            c.texte = QStringLiteral("Si besoin");
        else if (l.qte5 != 0)
            c.texte = QStringLiteral(">>>");
        break;
    case ColHP:
        if (l.horsPilulier)
            c.texte = QStringLiteral("HP");
        break;
    case ColRythme:
        if (l.codage >= 2)
            c.texte = QStringLiteral("*");
        break;
    case ColVerif:
        c.texte = date(l.dateVerification);
        break;
    default:
        c.dessinee = false;
        break;
    }
    return c;
}

bool SupprimePatient(TDatamodule1 &dm, qint64 noPatient)
{
    db::Connection &c = dm.ADOConnection1;
    const QVariant nom = c.scalar(QStringLiteral("select NOM from T_PATIENT where NOPATIENT = :n"), {noPatient});
    if (!nom.isValid())
        return false;
    {
        db::Transaction t(c);
        c.exec(QStringLiteral("delete from T_PRESCRIPTION where NOPATIENT = :n and coalesce(NUMEROORDO, '') = ''"), {noPatient});
        dm.AjoutTrace(QStringLiteral("Suppression patient ") + nom.toString());
        c.exec(QStringLiteral("delete from T_PATIENT where NOPATIENT = :n"), {noPatient});
        t.commit();
    }
    if (dm.ADOpatient.Active())
        dm.ADOpatient.Refresh();
    return true;
}
