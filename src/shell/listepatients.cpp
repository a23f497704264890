/*
 * Helpers behind the patient list and its treatment grid. They build the list's SQL from a filter,
 * map column titles to sort orders, share the width among the columns, collect the service and
 * doctor filter values, decide how each treatment cell looks, and delete a patient. A sort order
 * reaches the SQL only through the kOrdres table or the default, and filter values go in only as
 * bound parameters.
 */
#include "shell/listepatients.h"

#include "data/datamodule1.h"
#include "platform/db/ordrenoms.h"

#include <algorithm>
#include <array>

QColor CouleurValeur(qint64 valeur)
{
    // A stored colour value holds red in its low byte, then green, then blue: 33023 gives red 255,
    // green 128, blue 0.
    const quint32 v = quint32(valeur);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

namespace {

// The orders of the column titles; nothing else ever reaches the ORDER BY.
struct OrdreColonne {
    const char *champ;
    const char *ordre;
};
// Each entry pairs a field name with its sort order; all of them except PRENOM break ties by name.
constexpr std::array<OrdreColonne, 5> kOrdres{{
    {"NOM", "NOM, PRENOM"},
    {"PRENOM", "PRENOM"},
    {"NUMEROCHAMBRE", "NUMEROCHAMBRE, NOM, PRENOM"},
    {"SERVICE", "SERVICE, NOM, PRENOM"},
    {"MEDECIN", "MEDECIN, NOM, PRENOM"},
}};

bool OrdreConnu(const QString &ordre)
{
    // An order is refused unless it matches exactly, spaces and case included.
    if (ordre == OrdreTriDefaut)
        return true;
    for (const auto &o : kOrdres)
        if (ordre == QLatin1String(o.ordre))
            return true;
    return false;
}

// The ORDER BY of a column order: names, services and doctors in the
// order of a French reader, the room as stored.
QString SqlOrdre(const QString &ordre)
{
    QStringList colonnes;
    for (const QString &c : ordre.split(QLatin1Char(','))) {
        const QString nom = c.trimmed();
        // For example, "SERVICE, NOM, PRENOM" passes each of its three columns through db::ParNom,
        // while NUMEROCHAMBRE, written in any case, is kept bare.
        colonnes << (nom.compare(QLatin1String("NUMEROCHAMBRE"), Qt::CaseInsensitive) == 0 ? nom : db::ParNom(nom));
    }
    return colonnes.join(QStringLiteral(", "));
}

} // namespace

RequetePatientsSql RequetePatients(const FiltrePatients &filtre)
{
    RequetePatientsSql r;
    r.lignes << QStringLiteral("select * from T_patient");
    // The first condition opens with WHERE and each later one with AND: hiding inactive patients
    // and filtering on a doctor gives WHERE ACTIF <> 0, then AND Medecin = :medecin.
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
    // An order outside the known ones falls back on OrdreTriDefaut.
    r.lignes << QStringLiteral("order by ") + SqlOrdre(OrdreConnu(filtre.ordre) ? filtre.ordre : OrdreTriDefaut);
    return r;
}

std::optional<QString> OrdreDeColonne(const QString &champ)
{
    // Matched without regard to case: "service" gives "SERVICE, NOM, PRENOM", and an unknown field
    // gives no order.
    const QString c = champ.toUpper();
    for (const auto &o : kOrdres)
        if (c == QLatin1String(o.champ))
            return QString::fromLatin1(o.ordre);
    return std::nullopt;
}

std::array<int, 7> LargeursColonnesPatients(int largeur)
{
    constexpr int chambre = 50, inactif = 20, couleur = 10, minimum = 80;
    // Weights in halves: 3, 2, 1.5, 1.5.
    constexpr std::array<int, 4> poids{6, 4, 3, 3};
    // Room, inactive and colour take 80 fixed pixels, and the other four columns share the rest in
    // sixteenths (6, 4, 3, 3). At 890 pixels, 810 remain: 303, 202, 151 and 151 make 807, and the
    // 3 pixels left go to the surname, which becomes 306.
    const int reste = std::max(0, largeur - chambre - inactif - couleur);
    std::array<int, 4> l{};
    int donne = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        // The 80-pixel floor can make the four columns exceed what remains: at width 0, each still
        // gets 80.
        l[i] = std::max(minimum, reste * poids[i] / 16);
        donne += l[i];
    }
    // What the rounding left goes to the surname.
    if (donne < reste)
        l[0] += reste - donne;
    return {l[0], l[1], chambre, l[2], l[3], inactif, couleur};
}

ListesFiltres ReCupservices(db::Dataset &patients)
{
    ListesFiltres l;
    if (!patients.Active())
        return l;
    // The position is put back after the walk; a position of 0 or below is not restored, and the
    // cursor then stays past the last row.
    const int pos = patients.RecNo();
    auto ajoute = [](QStringList &liste, QStringList &saisis, const QString &valeur) {
        const QString v = valeur.toUpper();
        // Values are compared in capitals, and the first spelling met is the one kept in the typed
        // list: "Cardio" then "CARDIO" keeps Cardio once. Empty values are skipped, and each list
        // stops growing at ListesFiltres::Maximum.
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
        // Only unverified lines get a colour, set by how many days ago they started: today red,
        // yesterday orange, two days ago yellow. Older and verified lines stay white. The
        // comparisons need an exactly equal value.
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
        // So a line with manuel set is green whatever horsPilulier and auBesoin say.
        if (l.manuel)
            c.encre = CouleurValeur(32768);
        break;
    case ColFin:
        c.texte = date(l.dateFin);
        break;
    case ColAutre:
        // auBesoin wins, so the >>> marker shows only on other lines with a non-zero qte5.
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
    // When no patient has that number, nothing is deleted and false is returned.
    if (!nom.isValid())
        return false;
    {
        db::Transaction t(c);
        // Only prescriptions without an order number (NULL or empty) are deleted; the trace line
        // and the deletion of the patient row are in the same transaction.
        c.exec(QStringLiteral("delete from T_PRESCRIPTION where NOPATIENT = :n and coalesce(NUMEROORDO, '') = ''"), {noPatient});
        dm.AjoutTrace(QStringLiteral("Suppression patient ") + nom.toString());
        c.exec(QStringLiteral("delete from T_PATIENT where NOPATIENT = :n"), {noPatient});
        t.commit();
    }
    if (dm.ADOpatient.Active())
        dm.ADOpatient.Refresh();
    return true;
}
