/*
 * Lays out and fills the prescription report of one patient, in millimetres on an A4 portrait
 * page: a framed title band from the patient's record, column titles, one framed detail band per
 * row of the caller's prescription query, a summary with the line count and a page footer. The
 * constructor only places elements and installs callbacks; no data is read there. Each run starts
 * with onStart, which applies the page setup, resets the counter and reads the header. Then each
 * detail band's beforePrint decodes the query's current row and counts it, and the summary prints
 * that count.
 */
#include "patients/wprtordtraitbinorm.h"

#include "data/datamodule1.h"
#include "data/pictures.h"
#include "patients/ligneprescription.h"
#include "platform/rtl/format.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"

#include <cmath>

namespace {

using formulaire::boite;
using formulaire::police;

// Every full-width frame and the remark's width derive from this. For example, the remark spans
// 190 - 27 - 1 = 162 mm.
constexpr double kLargeur = 190;   // mm between the margins of an A4 portrait page

// Columns of the rows (mm from the left margin).
constexpr double kCode = 1, kLargeurCode = 25;
// The name column ends at 87 mm, just before the two 5 mm pictures at 88 and 94. The as-needed
// mark follows at 100.
constexpr double kNom = 27, kLargeurNom = 60;
constexpr double kImageHP = 88, kImagePiler = 94, kTailleImage = 5;
constexpr double kAuBesoin = 100, kLargeurAuBesoin = 7;
// The four main dose columns run from 108 to 108 + 4 × 12 = 156 mm, exactly where the other four
// start. Moving one of these constants means checking its neighbours.
constexpr double kPrises = 108, kLargeurPrise = 12;        // Matin, Midi, Soir, Cou.
constexpr double kAutres = 156, kLargeurAutres = 33;       // the four other dose times

// Left edge of dose column i, for i from 0 to 7. The first four are 12 mm wide from 108; the last
// four share 33 mm from 156. For example, i = 5 gives 156 + 1 × 8.25 = 164.25 mm.
double gaucheQuantite(int i)
{
    return i < 4 ? kPrises + i * kLargeurPrise : kAutres + (i - 4) * (kLargeurAutres / 4);
}

// Width that matches gaucheQuantite for the same index, so each quantity box ends where the next
// one starts.
double largeurQuantite(int i)
{
    return i < 4 ? kLargeurPrise : kLargeurAutres / 4;
}

// Takes a plain field name so the calls below can pass literals to formulaire::texte.
QString texte(db::Dataset &ds, const char *champ) { return formulaire::texte(ds, QLatin1String(champ)); }

} // namespace

// Keeps references to the data module and the prescription query, so both must outlive the report.
// The patient dataset uses the module's connection, and the rows walk the caller's query in its
// current order and filter.
TQRordtraitbinorm::TQRordtraitbinorm(TDatamodule1 &dm, db::Dataset &qpresc, qint64 noPatient)
    : m_dm(dm), m_qpresc(qpresc), m_noPatient(noPatient), m_patient(&dm.ADOConnection1), m_rows(qpresc)
{
    title = QStringLiteral("Ordonnance");
    page.units = report::Units::Millimetres;
    page.landscape = false;
    designedBin = QStringLiteral("First");
    setRows(&m_rows);
    // The two pictograms are loaded once here. m_imageVide is never loaded, so it stays a null
    // QImage and serves as the blank picture.
    m_imageHP = PictoHorsPilulier();
    m_imagePiler = PictoPiler();

    // The patient number is bound at each run in LitEntete, not here.
    m_patient.setSql(QStringLiteral("select * from T_patient\nwhere nopatient = :nopatient"));

    // Header: the patient. Every text keeps to its box: smaller as it must,
    // then cut at a word and named once printed.
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 54;
    auto &cadre = t.addShape(QStringLiteral("QRCadreTitre"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 53);
    // The first names then the surname, on as many as three lines before
    // they get smaller: at the smallest size, three lines hold any name the
    // record holds, so the surname is never what is cut away. What stands
    // under the name goes down as it takes more lines, the frame with it.
    QRNom = &boite(t, QStringLiteral("QRNom"), 3, 2, 140, 7, QString(), police(14, true));
    QRNom->minSizePt = 7;
    QRResNom = &boite(t, QStringLiteral("QRResNom"), 3, 9, 140, 5, QString(), police(10));
    QRResNom->minSizePt = 7;
    // Collects every element below the name that must move down when the name takes more lines.
    // The photo is left out, so it stays at the top right.
    std::vector<report::Element *> dessous{QRResNom};
    // Places a caption at x = 3 (22 mm wide) and a bold value at x = 25 (118 mm wide), both at
    // height `haut`. It hands the value back through the reference and adds both to `dessous`.
    auto rubrique = [&](const QString &nom, double haut, const QString &libelle, report::Label *&valeur) {
        dessous.push_back(&boite(t, nom + QStringLiteral("Lib"), 3, haut, 22, 5, libelle, police(9)));
        valeur = &boite(t, nom, 25, haut, 118, 5, QString(), police(9, true));
        valeur->minSizePt = 6;
        dessous.push_back(valeur);
    };
    rubrique(QStringLiteral("QRNoSecu"), 15, QStringLiteral("N° sécu :"), QRNoSecu);
    QRNoSecu->keepWhole = true;
    rubrique(QStringLiteral("QRMedecin"), 20, QStringLiteral("Médecin :"), QRMedecin);
    rubrique(QStringLiteral("QRAllergies"), 25, QStringLiteral("Allergies :"), QRAllergies);
    // Placed again after rubrique: 12 mm tall, wrapped and in regular weight, so the allergies
    // fill the slot from 25.5 to 37.5 mm, just above Service at 38.
    QRAllergies->setGeometry(25, 25.5, 118, 12);
    QRAllergies->wordWrap = true;
    QRAllergies->font = police(9);
    rubrique(QStringLiteral("QRService"), 38, QStringLiteral("Service :"), QRService);
    rubrique(QStringLiteral("QRChambre"), 43, QStringLiteral("Chambre :"), QRChambre);
    // Narrowed to 22 mm so that the bed at 48 and the days away at 72 share the room's line.
    QRChambre->setGeometry(25, 43, 22, 5);
    QRLit = &boite(t, QStringLiteral("QRLit"), 48, 43, 22, 5, QString(), police(9, true));
    QRLit->minSizePt = 6;
    QRAbsence = &boite(t, QStringLiteral("QRAbsence"), 72, 43, 75, 5, QString(), police(9, true));
    QRAbsence->minSizePt = 6;
    QRAbsence->keepWhole = true;   // the days away: none left out
    dessous.push_back(QRLit);
    dessous.push_back(QRAbsence);
    QRPhoto = &t.addPicture(QStringLiteral("QRPhoto"), 150, 2, 37, 49);
    QRPhoto->stretch = true;
    // When the name grows, every element in `dessous` moves down by the same amount and the outer
    // frame stretches to keep them inside.
    report::GrowingRow &entete = t.growingRow();
    entete.grow(*QRNom);
    for (report::Element *e : dessous)
        entete.moveDown(*e);
    entete.stretch(cadre);
    // Also resets the count here, not only in onStart, so the summary counts the rows printed
    // after this title band.
    t.beforePrint = [this](report::Band &, bool &) { m_nombre = 0; };

    // Column titles.
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    auto titre = [&](const QString &nom, const QString &libelle, double gauche, double largeur,
                     Qt::Alignment alignement) {
        boite(c, nom, gauche, 1.5, largeur, 5, libelle, police(9, true)).alignment = alignement;
    };
    titre(QStringLiteral("QRTitreCode"), QStringLiteral("Code"), kCode, kLargeurCode, Qt::AlignLeft);
    titre(QStringLiteral("QRTitreMedicament"), QStringLiteral("Médicament"), kNom, kLargeurNom, Qt::AlignLeft);
    const char *prises[4] = {"Matin", "Midi", "Soir", "Cou."};
    for (int i = 0; i < 4; ++i)
        titre(QStringLiteral("QRTitrePrise%1").arg(i + 1), QString::fromLatin1(prises[i]), gaucheQuantite(i),
              kLargeurPrise, Qt::AlignHCenter);
    titre(QStringLiteral("QRTitreAutres"), QStringLiteral("Autres horaires"), kAutres, kLargeurAutres,
          Qt::AlignHCenter);

    // One framed row per line: the drug's name on two lines in its column
    // before it gets smaller, clear of the pictures beside it; the remark
    // under it goes down, the frame grows with the row.
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 12;
    // The frame is 11.5 mm inside a 12 mm band, leaving a gap between consecutive rows.
    auto &cadreLigne = d.addShape(QStringLiteral("QRCadreLigne"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 11.5);
    QRCode = &boite(d, QStringLiteral("QRCode"), kCode, 1, kLargeurCode, 5, QString(), police(9));
    QRCode->minSizePt = 6;
    QRCode->keepWhole = true;
    QRNomMed = &boite(d, QStringLiteral("QRNomMed"), kNom, 1, kLargeurNom, 5, QString(), police(9, true));
    QRNomMed->minSizePt = 6;
    QRImageHP = &d.addPicture(QStringLiteral("QRImageHP"), kImageHP, 0.5, kTailleImage, kTailleImage);
    QRImageHP->stretch = true;
    QRImageHP->keepProportions = true;
    QRImagePiler = &d.addPicture(QStringLiteral("QRImagePiler"), kImagePiler, 0.5, kTailleImage, kTailleImage);
    QRImagePiler->stretch = true;
    QRImagePiler->keepProportions = true;
    QRAuBesoin = &boite(d, QStringLiteral("QRAuBesoin"), kAuBesoin, 1, kLargeurAuBesoin, 5, QString(),
                        police(9, true));
    QRAuBesoin->minSizePt = 6;
    // Indices 0 to 7 give QRQte1 to QRQte8 and follow the order of LignePrescription::Qte, as read
    // in beforePrint.
    for (int i = 0; i < 8; ++i) {
        auto &q = boite(d, QStringLiteral("QRQte%1").arg(i + 1), gaucheQuantite(i), 1, largeurQuantite(i), 5,
                        QString(), police(9));
        q.alignment = Qt::AlignHCenter;
        q.minSizePt = 6;
        q.keepWhole = true;
        QRQte[size_t(i)] = &q;
    }
    QRRemarque = &boite(d, QStringLiteral("QRRemarque"), kNom, 6, kLargeur - kNom - 1, 5, QString(),
                        police(8, false, true));
    QRRemarque->minSizePt = 6;
    report::GrowingRow &rangee = d.growingRow();
    rangee.grow(*QRNomMed, 2);
    rangee.moveDown(*QRRemarque);
    rangee.stretch(cadreLigne);
    // Runs for each row while the query stands on it. Every picture, caption and colour is set
    // again because the elements persist from one row to the next. The colour starts black, turns
    // red for a line outside the organizer, then blue when it is as needed. A line that is both
    // therefore prints blue.
    d.beforePrint = [this](report::Band &, bool &) {
        const LignePrescription l = LignePrescription::Lit(m_qpresc);
        QColor couleur = Qt::black;
        QRImageHP->image = m_imageVide;
        if (l.HorsPilulier) {
            QRImageHP->image = m_imageHP;
            couleur = QColor(255, 0, 0);
        }
        QRImagePiler->image = l.APiler ? m_imagePiler : m_imageVide;
        QRAuBesoin->caption = QStringLiteral(" ");
        if (l.AuBesoin) {
            QRAuBesoin->caption = QStringLiteral("SB");
            couleur = QColor(0, 0, 255);
        }
        QRCode->caption = l.CodeCIP;
        QRNomMed->caption = l.NomMed;
        QRCode->color = couleur;
        QRNomMed->color = couleur;
        // A quantity of exactly zero prints blank, so unused dose times stay empty.
        for (int i = 0; i < 8; ++i)
            QRQte[size_t(i)]->caption = TexteQuantite(l.Qte[size_t(i)]);
        // A rhythm text that does not start with a blank is kept apart from the remark by one.
        const QString rythme = TexteRythme(l);
        // Only one blank is ever added. With the remark "Avant repas" and a case 18 rhythm, which
        // starts without a blank, the result is "Avant repas Donner …". " Tous les jours" is
        // appended as it stands, and an empty remark or rhythm gets no blank.
        const bool blanc = !l.Remarque.isEmpty() && !rythme.isEmpty() && !rythme.startsWith(QLatin1Char(' '))
                           && !l.Remarque.endsWith(QLatin1Char(' '));
        QRRemarque->caption = l.Remarque + (blanc ? QStringLiteral(" ") : QString()) + rythme;
        ++m_nombre;
    };

    // The number of lines.
    report::Band &s = summary();
    s.name = QStringLiteral("SummaryBand1");
    s.height = 8;
    QRNombre = &boite(s, QStringLiteral("QRNombre"), 1, 2, 80, 5, QString(), police(10, true));
    QRNombre->minSizePt = 7;
    QRNombre->keepWhole = true;
    // Filled only when the summary prints, after every detail band has incremented m_nombre.
    s.beforePrint = [this](report::Band &, bool &) { QRNombre->caption = TexteNombre(m_nombre); };

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 6;
    boite(p, QStringLiteral("QRLogiciel"), 0, 1, 60, 4, QStringLiteral("Velmaquorin"), police(8));
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(kLargeur - 60, 1, 60, 4);
    date.font = police(8);
    date.alignment = Qt::AlignRight;
    date.format = QStringLiteral("dd/MM/yyyy hh:mm");

    // Runs at the start of each run. A preview followed by a print therefore reads the patient
    // again and counts from zero.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::Rapports);
        m_nombre = 0;
        LitEntete();
    };
}

// Reopens the patient query with the stored number, so the header never depends on where other
// cursors stand. The establishment name comes from a separate scalar query. The dataset is closed
// again at the end so it does not stay open between runs.
void TQRordtraitbinorm::LitEntete()
{
    m_patient.Close();
    m_patient.setParam(QStringLiteral("nopatient"), m_noPatient);
    m_patient.Open();
    QRNom->caption = texte(m_patient, "PRENOM") + QLatin1Char(' ') + texte(m_patient, "NOM");
    QRResNom->caption = m_dm.ADOConnection1.scalar(QStringLiteral("select RESNOM from T_MISC")).toString();
    QRNoSecu->caption = texte(m_patient, "NOSECU");
    QRMedecin->caption = texte(m_patient, "Medecin");
    QRAllergies->caption = texte(m_patient, "Allergies");
    QRService->caption = texte(m_patient, "Service");
    QRChambre->caption = texte(m_patient, "NumeroChambre");
    QRLit->caption = texte(m_patient, "NumeroLit");

    // The photo, blank when there is none or it cannot be read.
    QRPhoto->image = m_imageVide;
    // Without a patient row, the photo stays blank and no field is read.
    if (!m_patient.IsEmpty()) {
        QImage photo;
        ChargeJpegChamp(m_patient.FieldByName(QStringLiteral("PHOTOPATIENT")).asBytes(), photo);
        if (!photo.isNull())
            QRPhoto->image = photo;
    }

    // Every day counts as present by default, so a missing patient shows no absence. Day j reads
    // field RES(j + 1)1, where j = 0 is Monday. For example, j = 2 reads RES31, and a false value
    // there adds "Mer ".
    std::array<bool, 7> presence{};
    presence.fill(true);
    if (!m_patient.IsEmpty())
        for (int j = 0; j < 7; ++j)
            presence[size_t(j)] = m_patient.FieldByName(QStringLiteral("RES%1").arg((j + 1) * 10 + 1)).asBoolean();
    QRAbsence->caption = TexteAbsence(presence);
    m_patient.Close();
}

// n is the daily frequency and e is QteDiv1 as text. The fixed texts start with a blank. Cases 15
// and 18 to 20 do not, which is why the caller may add one. Case 15 lists the selected days, for
// example "LUN JEU ".
QString TQRordtraitbinorm::TexteRythme(const LignePrescription &l)
{
    const QString n = QString::number(l.FrequenceJour);
    const QString e = rtl::FloatToStr(l.QteDiv1);
    switch (l.Codage) {
    case 1: return QStringLiteral(" Tous les jours");
    case 2: return QStringLiteral(" Jours pairs");
    case 3: return QStringLiteral(" Jours impairs");
    case 4: return QStringLiteral(" Tous sauf samedi et dimanche");
    case 5: return QStringLiteral(" Un jour sur deux");
    case 6: return QStringLiteral(" Un jour sur trois");
    case 7: return QStringLiteral(" Tous les Lundis");
    case 8: return QStringLiteral(" Tous les Mardis");
    case 9: return QStringLiteral(" Tous les Mercredis");
    case 10: return QStringLiteral(" Tous les Jeudis");
    case 11: return QStringLiteral(" Tous les Vendredis");
    case 12: return QStringLiteral(" Tous les Samedis");
    case 13: return QStringLiteral(" Tous les Dimanches");
    case 14: return QStringLiteral(" 2 jours sur 3");
    case 15: {
        static const char *jours[7] = {"LUN ", "MAR ", "MER ", "JEU ", "VEN ", "SAM ", "DIM "};
        QString t;
        for (int j = 0; j < 7; ++j)
            if (l.D[size_t(j)])
                t += QLatin1String(jours[j]);
        return t;
    }
    case 16: return QStringLiteral(" Sélection de certains jours du mois !!");
    case 17: return QStringLiteral(" Tous les ") + n + QStringLiteral(" jours");
    // With FrequenceJour = 3 this reads "Donner 3 jours, ne pas donner …", followed by QteDiv1 as
    // formatted by rtl::FloatToStr.
    case 18: return QStringLiteral("Donner ") + n + QStringLiteral(" jours, ne pas donner ") + e + QStringLiteral(" jours");
    case 19: return QStringLiteral("Donner le ") + n + QStringLiteral(" jour, tous les ") + e + QStringLiteral(" mois");
    case 20: {
        static const char *semaine[7] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
        QString t = QStringLiteral("Donner le ") + n + QStringLiteral(" ième ");
        // The weekday is named only for a whole number from 1 to 7. For example, 3 gives
        // "mercredi". Any other value leaves the gap, as in "Donner le 2 ième  tous les mois".
        if (l.QteDiv1 >= 1 && l.QteDiv1 <= 7 && l.QteDiv1 == std::floor(l.QteDiv1))
            t += QLatin1String(semaine[int(l.QteDiv1) - 1]);
        return t + QStringLiteral(" tous les mois");
    }
    default: return QString();   // 0 (a manual sequence) and unknown codes: the remark alone
    }
}

// The leading blank is always there. Away on Monday and Saturday gives "Absent  Lun Sam "; present
// every day gives " ".
QString TQRordtraitbinorm::TexteAbsence(const std::array<bool, 7> &presence)
{
    static const char *jours[7] = {"Lun ", "Mar ", "Mer ", "Jeu ", "Ven ", "Sam ", "Dim "};
    QString t = QStringLiteral(" ");
    bool absent = false;
    for (int j = 0; j < 7; ++j) {
        if (!presence[size_t(j)]) {
            t += QLatin1String(jours[j]);
            absent = true;
        }
    }
    return absent ? QStringLiteral("Absent ") + t : t;
}

// Plural only above one: "0 médicament", "1 médicament", "2 médicaments".
QString TQRordtraitbinorm::TexteNombre(int n)
{
    return QString::number(n) + QStringLiteral(" médicament") + (n > 1 ? QStringLiteral("s") : QString());
}

// Only an exact zero prints blank; any other value, however small, goes through the pattern.
QString TQRordtraitbinorm::TexteQuantite(double q)
{
    return q == 0 ? QString() : rtl::FormatFloat(QStringLiteral("##0.##"), q);
}
