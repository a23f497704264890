/*
 * Prints the treatments of the patients in the main list. Each patient gets a row with identity,
 * room, service, doctor and absence, followed by that patient's current prescription lines with
 * dates, the four daily doses, other timed intakes, markers, rhythm and drug aspect.
 * TexteRythmeListe and TexteAutresPrises turn prescription fields into the texts the lines show.
 * TQRlistetraitement reads every patient and line into memory when the report starts and hands
 * them to the bands through patient() and ligne(), which index by the detail and sub-detail record
 * numbers. TFpatientDistri chooses which kinds of line to keep and starts the print.
 */
#include "reports/patientdistri.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"
#include "print/organizer/semainier.h"
#include "reports/semainerapport.h"

#include <algorithm>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

// Maps a rhythm code to its text. frequence and qteDiv1 fill in the numbers for codes 17 to 20,
// and jours is used only by code 15. Codes without a case, such as 2 and 3, give a single space.
QString TexteRythmeListe(int codage, int frequence, double qteDiv1, MotifJours jours)
{
    static const char *const chaqueJour[7] = {"Tous les Lundis", "Tous les Mardis", "Tous les Mercredis",
                                              "Tous les Jeudis", "Tous les Vendredis", "Tous les Samedis",
                                              "Tous les Dimanches"};
    static const char *const abreges[7] = {"Lun-", "Mar-", "Mer-", "Jeu-", "Ven-", "Sam-", "Dim"};
    static const char *const nomsJours[7] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    const QString n = QString::number(frequence);
    const QString e = rtl::FloatToStr(qteDiv1);
    switch (codage) {
    case 0:
        return QStringLiteral("Séquence manuelle");
    case 1:
        return QStringLiteral("Tous les jours");
    case 4:
        return QStringLiteral("Tous sauf samedi et dimanche");
    case 5:
        return QStringLiteral("Un jour sur deux");
    case 6:
        return QStringLiteral("Un jour sur trois");
    // Codes 7 to 13 are the weekdays from Monday: 7 gives "Tous les Lundis" and 13 gives "Tous les
    // Dimanches".
    case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        return QLatin1String(chaqueJour[codage - 7]);
    case 14:
        return QStringLiteral("2 jours sur 3");
    case 15: {
        QString t;
        // Days are listed from Monday to Sunday, and only Sunday's abbreviation has no dash. Days
        // 1, 3 and 7 give "Lun-Mer-Dim", days 1 and 2 give "Lun-Mar-", and no day set gives an
        // empty string.
        for (int k = 1; k <= 7; ++k)
            if (jours & MotifJour(k))
                t += QLatin1String(abreges[k - 1]);
        return t;
    }
    case 16:
        return QStringLiteral("Certains jours dans le mois");
    case 17:
        return QStringLiteral("Tous les ") + n + QStringLiteral(" jours");
    case 18:
        // n is always a whole number, while e comes from FloatToStr and may carry decimals.
        return QStringLiteral("Donner ") + n + QStringLiteral(" jours, ne pas donner ") + e + QStringLiteral(" jours");
    case 19:
        return QStringLiteral("Donner le ") + n + QStringLiteral(" jour, tous les ") + e + QStringLiteral(" mois");
    case 20: {
        // qteDiv1 names a weekday only when it is a whole number from 1 to 7. frequence 2 with
        // qteDiv1 3 gives "Donner le 2 ième mercredi tous les mois"; qteDiv1 3.5 or 9 leaves the
        // day name empty.
        const int jour = int(qteDiv1);
        const QString nom = jour >= 1 && jour <= 7 && jour == qteDiv1 ? QLatin1String(nomsJours[jour - 1]) : QString();
        return QStringLiteral("Donner le ") + n + QStringLiteral(" ième ") + nom + QStringLiteral(" tous les mois");
    }
    default:
        return QStringLiteral(" ");
    }
}

// Lists the four extra intakes in index order, as "(time=dose) " for each non-zero quantity.
QString TexteAutresPrises(const std::array<double, 4> &qte, const std::array<TDateTime, 4> &heures)
{
    QString t;
    for (size_t i = 0; i < 4; ++i) {
        if (qte[i] == 0)
            continue;
        // Hours and minutes of the time; an hour that is not set (0) shows no time.
        const QString heure = heures[i] == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("hh:nn"), heures[i]);
        // E.g. quantity 2 at 14:30 gives "(14:30=", then TexteDose(2), then ") "; with hour 0 it
        // gives "(=" followed by the dose.
        t += QLatin1Char('(') + heure + QLatin1Char('=') + TexteDose(qte[i]) + QStringLiteral(") ");
    }
    // A single space stands for no extra intake at all.
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// --- The list -------------------------------------------------------------

namespace {

// The 297 mm width of A4 minus the two 10 mm margins.
constexpr double kLargeur = 277;   // A4 landscape between 10 mm margins
// One pixel at 96 per inch. A line is 20 px, about 5.29 mm, or 30 px, about 7.94 mm, when it
// carries a photo.
constexpr double kPx = 25.4 / 96;  // a design pixel, in millimetres
constexpr double kLigne = 20 * kPx, kLigneAvecPhoto = 30 * kPx;

// Columns of a line (mm from the left margin).
constexpr double xHP = 0.5, xCode = 5, xNom = 22, xDebut = 77, xFin = 94, xQte = 111, lQte = 10, xAutres = 152,
                 xPiler = 180, xSB = 185, xRythme = 191, xAspect = 232, xPhoto = 264;

// Lines whose numeroordo is NULL or empty, in the patient's ordre; the date printed under the
// title does not filter them.
const QString kLignesCourantes = QStringLiteral(
    "Select * From T_prescription\nwhere Nopatient = :noPat\nand coalesce(numeroordo, '') = ''\norder by ordre");

// Formats a line date as dd/MM/yyyy and gives a single space when the formatter returns empty
// text.
QString date(TDateTime d)
{
    const QString t = report::DataText::formatValue(d, report::DataText::MaskKind::Date, QStringLiteral("dd/MM/yyyy"));
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace

// The query and its parameters are kept so that prepare can run the main list's query again when
// the report starts.
TQRlistetraitement::TQRlistetraitement(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete,
                                       QVariantMap parametres)
    : m_dm(dm), m_dib(dib), m_requete(std::move(requete)), m_parametres(std::move(parametres))
{
    title = QStringLiteral("Liste des traitements");
    page.units = report::Units::Millimetres;
    page.zoom = 120;
    page.landscape = true;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 10;
    designedBin = QStringLiteral("Auto");
    m_imageHP = PictoHorsPilulier();
    m_imagePiler = PictoPiler();

    // The title band holds the establishment name, the title, and "au" followed by m_jour, which
    // prepare sets to the day of printing.
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 24;
    auto &resnom = boite(t, QStringLiteral("QRResNom"), 0, 0, 120, 7, QString(), police(14, true));
    resnom.minSizePt = 9;
    resnom.onPrint = [this](QString &s) { s = m_resnom; };
    boite(t, QStringLiteral("QRTitre"), 0, 7, kLargeur, 9, QStringLiteral("Liste des traitements"), police(18, true))
        .alignment = Qt::AlignHCenter;
    auto &au = boite(t, QStringLiteral("QRDateListe"), 0, 17, kLargeur, 6, QString(), police(10));
    au.alignment = Qt::AlignHCenter;
    au.onPrint = [this](QString &s) { s = QStringLiteral("au ") + rtl::DateToStr(m_jour); };

    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    // Column titles of the patient row. Their x values match the fields laid out below: names at 0
    // and 52, birth date at 94, room at 118, service at 145, doctor at 200.
    const struct { const char *nom, *texte; double x; } titres[] = {
        {"QRLibNom", "Nom", 0}, {"QRLibPrenom", "Prénom", 52}, {"QRLibNaissance", "Né(e) le", 94},
        {"QRLibChambre", "Chambre", 118}, {"QRLibService", "Service", 145}, {"QRLibMedecin", "Médecin", 200}};
    for (const auto &ti : titres)
        boite(c, QLatin1String(ti.nom), ti.x, 1, 40, 5, QString::fromUtf8(ti.texte), police(10, true));
    c.addShape(QStringLiteral("QRTraitTitres"), report::ShapeKind::HorizontalLine, 0, 6.5, kLargeur, 0.2);

    // One patient.
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 11;
    d.keepWithChildren = true;
    // A text its line cannot hold is cut at a word and marked: the row prints.
    auto champ = [&d](const char *nom, double x, double largeur, auto valeur) {
        // Every patient field is a 5 mm high, 9 pt label 1 mm below the top of the row that may
        // shrink to 6 pt. The returned pointer lets the caller adjust it.
        auto &l = boite(d, QLatin1String(nom), x, 1, largeur, 5, QString(), police(9));
        l.minSizePt = 6;
        l.onPrint = valeur;
        return &l;
    };
    // The row grows for a name, a service or a doctor its lines cannot hold,
    // the absence under the service going down with them.
    report::GrowingRow &rangee = d.growingRow();
    // The names have the row's two lines (nothing stands under them).
    for (report::Label *l : {champ("QRNom", 0, 50, [this](QString &s) { s = patient().nom; }),
                             champ("QRPrenom", 52, 40, [this](QString &s) { s = patient().prenom; })}) {
        // 10 mm, the whole row below the 1 mm top offset.
        l->height = d.height - 1;
        rangee.grow(*l);
    }
    // A zero birth date prints a single space instead of a date.
    champ("QRNaissance", 94, 22, [this](QString &s) { s = patient().naissance != 0 ? rtl::DateToStr(patient().naissance) : QStringLiteral(" "); })
        ->keepWhole = true;
    // The room, and the bed under it, in the column « Chambre »: ten characters each.
    champ("QRChambre", 118, 26, [this](QString &s) { s = patient().chambre; });
    // Same column as the room, 5 mm lower.
    champ("QRLit", 118, 26, [this](QString &s) { s = patient().lit; })->top = 6;
    rangee.grow(*champ("QRService", 145, 53, [this](QString &s) { s = patient().service; }), 2);
    rangee.grow(*champ("QRMedecin", 200, kLargeur - 200, [this](QString &s) { s = patient().medecin; }), 2);
    // Spans from the service column to the right edge, under service and doctor; moveDown shifts
    // it when the row grows.
    auto &absence = boite(d, QStringLiteral("QRAbsence"), 145, 6, kLargeur - 145, 4.5, QString(), police(8));
    absence.minSizePt = 6;
    absence.onPrint = [this](QString &s) { s = patient().absence; };
    rangee.moveDown(absence);

    // Its current lines.
    report::SubDetail &sd = addSubDetail();
    // Stored so that ligne() can read the sub-detail's record number and beforeOpen can set its
    // count.
    m_lignes = &sd;
    // A patient whose lines go on over a page break is named again at the
    // top of the next page, with the lines' titles.
    sd.repeatMaster = true;
    // Runs before each patient's lines are opened, so the count comes from the current patient's
    // lines.
    sd.beforeOpen = [this] { m_lignes->count = int(patient().lignes.size()); };
    report::Band &e = sd.header();
    e.name = QStringLiteral("GroupHeaderBand1");
    e.height = 5;
    const struct { const char *nom, *texte; double x; } entetes[] = {
        {"QRLibDebut", "Début", xDebut}, {"QRLibFin", "Fin", xFin}, {"QRLibMatin", "Matin", xQte},
        {"QRLibMidi", "Midi", xQte + lQte}, {"QRLibSoir", "Soir", xQte + 2 * lQte},
        {"QRLibCoucher", "Coucher", xQte + 3 * lQte}};
    for (const auto &en : entetes) {
        // The dose titles are 10 mm wide and centred over their columns; Début and Fin are 16 mm,
        // the width of their date fields.
        auto &l = boite(e, QLatin1String(en.nom), en.x, 0.5, en.x >= xQte ? lQte : 16, 4, QString::fromUtf8(en.texte), police(8));
        l.minSizePt = 6;
        if (en.x >= xQte)
            l.alignment = Qt::AlignHCenter;
    }

    report::Band &b = sd.band();
    b.name = QStringLiteral("SubDetailBand1");
    b.height = kLigne;
    // Marks outside-organizer lines; its image is set for each row in beforePrint.
    auto *hp = &b.addPicture(QStringLiteral("QRMarqueHP"), xHP, 0.5, 4, 4);
    hp->stretch = hp->keepProportions = true;
    // Every line field is an 8 pt label as tall as the base line that may shrink to 5 pt; only
    // those passed plie wrap at words.
    auto texte = [&b](const char *nom, double x, double largeur, auto valeur, bool plie = false) -> report::Label & {
        auto &l = boite(b, QLatin1String(nom), x, 0.5, largeur, kLigne - 1, QString(), police(8));
        l.minSizePt = 5;
        l.wordWrap = plie;
        l.onPrint = valeur;
        return l;
    };
    texte("QRCode", xCode, xNom - xCode - 1, [this](QString &s) { s = ligne().codeCip; });
    texte("QRNomMed", xNom, xDebut - xNom - 1, [this](QString &s) { s = ligne().nomMed; }, true);
    // Dates, doses, the other times and the rhythm are never cut.
    texte("QRDebut", xDebut, 16, [this](QString &s) { s = date(ligne().debut); }).keepWhole = true;
    texte("QRFin", xFin, 16, [this](QString &s) { s = date(ligne().fin); }).keepWhole = true;
    // Four dose boxes of lQte each, at x = 111, 121, 131 and 141. They end at 151, just before the
    // other intakes at 152, and read doses[0] to doses[3].
    for (int p = 0; p < 4; ++p) {
        auto &q = texte(QStringLiteral("QRQte%1").arg(p + 1).toLatin1().constData(), xQte + p * lQte, lQte,
                        [this, p](QString &s) { s = ligne().doses[size_t(p)]; });
        q.alignment = Qt::AlignHCenter;
        q.keepWhole = true;
        q.setFramed(true, Qt::black, 0.5);
    }
    texte("QRAutres", xAutres, xPiler - xAutres - 1, [this](QString &s) { s = ligne().autres; }, true).keepWhole = true;
    // Shown only for lines flagged APILER.
    auto *piler = &b.addPicture(QStringLiteral("QRMarquePiler"), xPiler, 0.5, 4, 4);
    piler->stretch = piler->keepProportions = true;
    texte("QRSB", xSB, xRythme - xSB - 1, [this](QString &s) { s = ligne().auBesoin; });
    texte("QRRythme", xRythme, xAspect - xRythme - 1, [this](QString &s) { s = ligne().rythme; }, true).keepWhole = true;
    texte("QRAspect", xAspect, xPhoto - xAspect - 1, [this](QString &s) { s = ligne().fiche.aspect; }, true);
    auto *photo = &b.addPicture(QStringLiteral("QRPhoto"), xPhoto, 0.5, kLargeur - xPhoto, kLigneAvecPhoto - 1);
    photo->stretch = photo->keepProportions = true;
    // Runs before each line. It sets the marks and the photo, then picks the row height. With a
    // photo, the band is kLigneAvecPhoto and the photo is as wide as its proportions allow at the
    // frame's height, capped at 13 mm (277 - 264). Without one, the band is kLigne and the frame
    // is 1 mm wide.
    b.beforePrint = [this, hp, piler, photo](report::Band &band, bool &) {
        const LigneListeTraitement &l = ligne();
        hp->image = l.horsPilulier ? m_imageHP : QImage();
        piler->image = l.apiler ? m_imagePiler : QImage();
        photo->image = l.fiche.photo;
        // A photo counts only when it is non-null and has a height; LargeurPhoto is called only
        // for such a photo.
        const bool avecPhoto = !l.fiche.photo.isNull() && l.fiche.photo.height() > 0;
        band.height = avecPhoto ? kLigneAvecPhoto : kLigne;
        photo->width = avecPhoto ? std::min(LargeurPhoto(l.fiche.photo, photo->height), kLargeur - xPhoto) : 1;
        // The texts take the row's height.
        for (const auto &el : band.elements())
            if (auto *t = dynamic_cast<report::Label *>(el.get()))
                t->height = band.height - 1;
    };

    // Closes each patient's lines with a rule across the page.
    report::Band &f = sd.footer();
    f.name = QStringLiteral("GroupFooterBand1");
    f.height = 2;
    f.addShape(QStringLiteral("QRTraitLignes"), report::ShapeKind::HorizontalLine, 0, 1, kLargeur, 0.2);

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    PiedListe(p, kLargeur);

    onStart = [this] { prepare(); };
}

const PatientListeTraitement &TQRlistetraitement::patient() const
{
    static const PatientListeTraitement vide;
    // Record numbers count from 1; outside the list, an empty patient is returned.
    const int i = recordNumber() - 1;
    return i >= 0 && i < int(m_patients.size()) ? m_patients[size_t(i)] : vide;
}

const LigneListeTraitement &TQRlistetraitement::ligne() const
{
    static const LigneListeTraitement vide;
    const PatientListeTraitement &p = patient();
    // The index comes from the sub-detail's own record number, within the current patient's lines.
    // With no sub-detail, or an index out of range, an empty line is returned.
    const int i = m_lignes ? m_lignes->recordNumber() - 1 : -1;
    return i >= 0 && i < int(p.lignes.size()) ? p.lignes[size_t(i)] : vide;
}

void TQRlistetraitement::prepare()
{
    MiseEnPage(*this, GroupeEtat::RapportsRectoVerso);
    m_resnom = formulaire::texte(m_dm.ADOmisc, QStringLiteral("RESNOM"));
    // The date under the title is the day of printing.
    m_jour = rtl::Date();
    m_patients.clear();

    db::Connection &cx = m_dm.ADOConnection1;
    db::Dataset patients(&cx);
    // Runs the main window's query again and walks it in its order; every patient is kept, even
    // when none of their lines passes the filters.
    OuvreListePrincipale(patients, m_requete, m_parametres);
    db::Dataset presc(&cx);
    presc.setSql(kLignesCourantes);
    for (patients.First(); !patients.Eof(); patients.Next()) {
        PatientListeTraitement p;
        auto texte = [&patients](const char *c) { return patients.FieldByName(QLatin1String(c)).asString(); };
        p.nom = texte("NOM");
        p.prenom = texte("PRENOM");
        p.chambre = texte("NUMEROCHAMBRE");
        p.lit = texte("NUMEROLIT");
        p.service = texte("SERVICE");
        p.medecin = texte("MEDECIN");
        p.naissance = patients.FieldByName(QStringLiteral("DATENAISSANCE")).asDateTime();
        p.absence = TexteAbsenceRapport(PresencePatient(patients));

        // Closed and reopened to bind the next patient's number.
        presc.Close();
        presc.setParam(QStringLiteral("noPat"), patients.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
        presc.Open();
        for (presc.First(); !presc.Eof(); presc.Next()) {
            auto champ = [&presc](const QString &c) { return presc.FieldByName(c); };
            LigneListeTraitement l;
            // HORSPILULIER decides which checkbox governs the line: flagged lines need
            // HorsPilulier, the others need Normal. With both off, every patient is listed without
            // lines.
            l.horsPilulier = champ(QStringLiteral("HORSPILULIER")).asBoolean();
            // An as-needed line inside the organizer goes with the organizer's lines.
            if (l.horsPilulier ? !HorsPilulier : !Normal)
                continue;
            l.apiler = champ(QStringLiteral("APILER")).asBoolean();
            l.codeCip = champ(QStringLiteral("CODECIP")).asString();
            l.nomMed = champ(QStringLiteral("NOMMED")).asString();
            l.debut = champ(QStringLiteral("DATEDEBUT")).asDateTime();
            l.fin = champ(QStringLiteral("DATEFIN")).asDateTime();
            // QTE1 to QTE4 are the four daily doses shown under Matin, Midi, Soir and Coucher.
            for (int i = 0; i < 4; ++i)
                l.doses[size_t(i)] = TexteDose(champ(QStringLiteral("QTE%1").arg(i + 1)).asFloat());
            std::array<double, 4> autres{};
            std::array<TDateTime, 4> heures{};
            // QTE5 to QTE8 pair with HEUREDIV1 to HEUREDIV4 for the other intakes.
            for (int i = 0; i < 4; ++i) {
                autres[size_t(i)] = champ(QStringLiteral("QTE%1").arg(i + 5)).asFloat();
                heures[size_t(i)] = champ(QStringLiteral("HEUREDIV%1").arg(i + 1)).asDateTime();
            }
            l.autres = TexteAutresPrises(autres, heures);
            // SB marks as-needed lines; any other line shows a space.
            l.auBesoin = champ(QStringLiteral("AUBESOIN")).asBoolean() ? QStringLiteral("SB") : QStringLiteral(" ");
            MotifJours jours = 0;
            // Fields D01 to D07 set the weekday bits used by rhythm code 15, e.g. D01 and D03 give
            // Monday and Wednesday.
            for (int k = 1; k <= 7; ++k)
                if (champ(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0'))).asBoolean())
                    jours |= MotifJour(k);
            l.rythme = TexteRythmeListe(champ(QStringLiteral("CODAGEPRESCRIPTION")).asInteger(),
                                        champ(QStringLiteral("FREQUENCEJOUR")).asInteger(),
                                        champ(QStringLiteral("QTEDIV1")).asFloat(), jours);
            // The sheet supplies each line's aspect text and photo.
            l.fiche = LitFicheAspect(m_dib, l.codeCip, false, true);
            p.lignes.push_back(std::move(l));
        }
        presc.Close();
        // The patient is added whether or not any line was kept.
        m_patients.push_back(std::move(p));
    }
    patients.Close();
    // One detail record per patient.
    setDetailCount(int(m_patients.size()));
}

// --- The window -------------------------------------------------------------

TFpatientDistri::TFpatientDistri(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete, QVariantMap parametres,
                                 QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib), m_requete(std::move(requete)), m_parametres(std::move(parametres))
{
    setObjectName(QStringLiteral("TFpatientDistri"));
    setWindowTitle(QStringLiteral("Liste des traitements par patient"));
    auto *v = new QVBoxLayout(this);
    auto *banniere = new QLabel(QStringLiteral("Liste alphabétique des patients avec leurs traitements"));
    QFont f = banniere->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    banniere->setFont(f);
    v->addWidget(banniere);
    CBnormal = new QCheckBox(QStringLiteral("Imprimer les médicaments en pilulier"));
    CBhp = new QCheckBox(QStringLiteral("Imprimer les médicaments hors pilulier et au besoin"));
    // Both kinds of line are listed by default.
    CBnormal->setChecked(true);
    CBhp->setChecked(true);
    v->addWidget(CBnormal);
    v->addWidget(CBhp);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    BtnFermer = new QPushButton(QStringLiteral("Fermer"));
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnFermer);
    v->addLayout(bas);
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TFpatientDistri::Imprimer()
{
    TQRlistetraitement etat(m_dm, m_dib, m_requete, m_parametres);
    etat.Normal = CBnormal->isChecked();
    etat.HorsPilulier = CBhp->isChecked();
    OptionsImpression o;
    o.parent = this;
    o.formulaire = etat.title;
    // ImprimeEtat's result decides whether the dialog closes.
    const SortieImpression s = ImprimeEtat(etat, o);
    // Printed or previewed: done. Cancelled, or refused (the user was told): the window stays.
    if (s.resultat == ResultatImpression::Imprime || s.resultat == ResultatImpression::Apercu)
        accept();
}
