/*
 * Builds the list of drugs handed out on a chosen date and prints it. RemplitListeMedoc walks the
 * patients of the main list and their current prescription lines, merges the lines by drug code
 * into MedocDistribue rows and rewrites the work table T_LISTEMEDOC with them. TQRlisteaspect
 * reads that table back when the report starts, adds each drug's aspect sheet and prints one
 * framed band per drug, with an optional band of patient names under it. TFmedocDistri's print
 * button fills the table first, showing progress, and only then builds and prints the report,
 * because the report reads whatever the table holds at that moment.
 */
#include "reports/medocdistri.h"

#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <QHash>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

namespace {

/// The current lines of a patient in their order (NULL reads as current).
const QString kLignesCourantes = QStringLiteral(
    "Select * From T_prescription\nwhere Nopatient = :noPat\nand coalesce(numeroordo, '') = ''\norder by ordre");

} // namespace

// The rows come back in the order each code is first met: patients in the main list's order, and
// each patient's lines by ordre. The caller gets the same rows that are written to the table.
std::vector<MedocDistribue> RemplitListeMedoc(TDatamodule1 &dm, const QStringList &requete,
                                              const QVariantMap &parametres, TDateTime date, bool horsPilulier,
                                              const std::function<void(int, int)> &avance)
{
    db::Connection &cx = dm.ADOConnection1;
    std::vector<MedocDistribue> liste;
    QHash<QString, size_t> parCode;   // upper-cased code → row

    // Two cursors share one connection: patients stays open for the whole walk, while presc is
    // reopened once per patient with that patient's number.
    db::Dataset patients(&cx);
    OuvreListePrincipale(patients, requete, parametres);
    db::Dataset presc(&cx);
    presc.setSql(kLignesCourantes);
    // RecordCount is read once, before the walk, so the callback's total stays fixed; with an
    // empty patient list the callback is never called.
    const int total = patients.RecordCount();
    int rang = 0;
    for (patients.First(); !patients.Eof(); patients.Next()) {
        // The pre-increment gives ranks from 1 to total, e.g. the third patient of 40 reports (3,
        // 40).
        if (avance)
            avance(++rang, total);
        // Each name ends with a dash so that names can be joined into one string, e.g. patients "A
        // B" and "C D" taking the same code give "A B-C D-".
        const QString nom = patients.FieldByName(QStringLiteral("NOM")).asString() + QLatin1Char(' ')
            + patients.FieldByName(QStringLiteral("PRENOM")).asString() + QLatin1Char('-');
        // The line query is closed so that noPat can be rebound before it is opened for the next
        // patient.
        presc.Close();
        presc.setParam(QStringLiteral("noPat"), patients.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
        presc.Open();
        for (presc.First(); !presc.Eof(); presc.Next()) {
            const TDateTime debut = presc.FieldByName(QStringLiteral("DATEDEBUT")).asDateTime();
            const TDateTime fin = presc.FieldByName(QStringLiteral("DATEFIN")).asDateTime();
            // A line is active when it has started by the date and, if it has an end, has not
            // ended before it; both bounds count as active. For a date of 10 March: start 1 March
            // with end 0 is kept, start 1 March with end 9 March is skipped, start 11 March is
            // skipped.
            if (debut > date || (fin != 0 && date > fin))
                continue;
            // An as-needed line inside the organizer is always kept.
            if (presc.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean() && !horsPilulier)
                continue;
            // The code is stored as first met, while the key is upper-cased, so "ab12" and "AB12"
            // share one row that shows whichever spelling came first.
            const QString code = presc.FieldByName(QStringLiteral("CODECIP")).asString();
            const QString cle = code.toUpper();
            auto it = parCode.constFind(cle);
            if (it == parCode.cend()) {
                // The index is recorded before push_back, so it equals the position of the new
                // element.
                it = parCode.insert(cle, liste.size());
                liste.push_back({code, presc.FieldByName(QStringLiteral("NOMMED")).asString(), QString()});
            }
            // The name is appended once per matching line, so a patient with two active lines of
            // the same code is named twice.
            liste[it.value()].detailPatient += nom;
        }
        presc.Close();
    }
    patients.Close();

    // The delete and every insert run inside t and are committed together only after the loop.
    db::Transaction t(cx);
    cx.exec(QStringLiteral("delete from T_LISTEMEDOC"));
    // ASPECT is always written empty; the printed aspect is read from the drug base at print time.
    for (const MedocDistribue &m : liste)
        cx.exec(QStringLiteral("insert into T_LISTEMEDOC (CODECIP, LIBELLE, ASPECT, DETAILPATIENT) values (?, ?, '', ?)"),
                {m.codeCip, m.libelle, m.detailPatient});
    t.commit();
    return liste;
}

// --- The list -------------------------------------------------------------

namespace {

// All layout is in millimetres. Each column's width is the gap to the next x, so the code box gets
// 104 - 78 - 1 = 25 mm and the photo at most 190 - 166 - 1 = 23 mm.
constexpr double kLargeur = 190;      // between the margins, mm
constexpr double kHauteurLigne = 18;  // a drug's band
constexpr double kHauteurPhoto = 16;
constexpr double kXCode = 78, kXMarque = 104, kXAspect = 111, kXPhoto = 166;

} // namespace

// The bands are built once here; the data they show is read only when the report starts, through
// onStart calling prepare.
TQRlisteaspect::TQRlisteaspect(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib)
{
    title = QStringLiteral("Liste des médicaments distribués");
    page.units = report::Units::Millimetres;
    page.zoom = 120;
    page.leftMm = page.rightMm = 10;
    page.topMm = page.bottomMm = 10;
    designedBin = QStringLiteral("Auto");
    // Loaded once and reused for every drug whose sheet carries the outside-organizer flag.
    m_imageHP = PictoHorsPilulier();

    report::Band &h = pageHeader();
    h.name = QStringLiteral("PageHeaderBand1");
    h.height = 8;
    // The establishment name is filled at print time from m_resnom and may shrink to 9 pt to fit
    // the width.
    auto &resnom = boite(h, QStringLiteral("QRResNom"), 0, 0, kLargeur, 7, QString(), police(14, true));
    resnom.minSizePt = 9;
    resnom.onPrint = [this](QString &s) { s = m_resnom; };

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 17;
    boite(t, QStringLiteral("QRTitre"), 0, 1, kLargeur, 7, QStringLiteral("Liste des médicaments distribués"),
          police(14, true))
        .alignment = Qt::AlignHCenter;
    boite(t, QStringLiteral("QRDate"), 0, 9, kLargeur, 6, QString(), police(10)).onPrint = [this](QString &s) {
        s = QStringLiteral("Date : ") + rtl::DateToStr(DateListe);
    };

    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    boite(c, QStringLiteral("QRLibMedicament"), 1, 1, 70, 5, QStringLiteral("Médicament"), police(10, true));
    boite(c, QStringLiteral("QRLibCode"), kXCode, 1, 25, 5, QStringLiteral("Code CIP"), police(10, true));
    boite(c, QStringLiteral("QRLibAspect"), kXAspect, 1, 50, 5, QStringLiteral("Aspect"), police(10, true));

    // One band per drug. keepWithChildren keeps it on the same page as the names band that follows
    // it.
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = kHauteurLigne;
    d.keepWithChildren = true;
    d.addShape(QStringLiteral("QRCadre"), report::ShapeKind::Rectangle, 0, 0, kLargeur, kHauteurLigne);
    // A text its box cannot hold is cut at a word and marked: the row prints.
    auto &libelle = boite(d, QStringLiteral("QRLibelle"), 1, 1, kXCode - 3, 9, QString(), police(9));
    libelle.wordWrap = true;
    libelle.minSizePt = 6;
    libelle.onPrint = [this](QString &s) { s = ligne().medoc.libelle; };
    // The class sits under the label, in the lower half of the band, in a smaller font that may
    // shrink to 5 pt.
    auto &classe = boite(d, QStringLiteral("QRClasse"), 1, 10.5, kXCode - 3, 7, QString(), police(8, false, true));
    classe.wordWrap = true;
    classe.minSizePt = 5;
    classe.onPrint = [this](QString &s) { s = ligne().fiche.classe; };
    boite(d, QStringLiteral("QRCode"), kXCode, 1, kXMarque - kXCode - 1, 5, QString(), police(9)).onPrint =
        [this](QString &s) { s = ligne().medoc.codeCip; };
    // The picture elements are held by pointer so that beforePrint can swap their images for each
    // row.
    auto *marque = &d.addPicture(QStringLiteral("QRMarqueHP"), kXMarque, 1, 5, 5);
    marque->stretch = true;
    marque->keepProportions = true;
    auto &aspect = boite(d, QStringLiteral("QRAspect"), kXAspect, 1, kXPhoto - kXAspect - 2, kHauteurLigne - 2,
                         QString(), police(9));
    aspect.wordWrap = true;
    aspect.minSizePt = 6;
    aspect.onPrint = [this](QString &s) { s = ligne().fiche.aspect; };
    auto *photo = &d.addPicture(QStringLiteral("QRPhoto"), kXPhoto, 1, kLargeur - kXPhoto - 1, kHauteurPhoto);
    photo->stretch = true;
    photo->keepProportions = true;
    // Runs before each drug row. A null QImage clears the mark when the sheet is not outside the
    // organizer, and the photo is reassigned every time, so a drug without a photo never shows the
    // previous drug's.
    d.beforePrint = [this, marque, photo](report::Band &, bool &) {
        const Ligne &l = ligne();
        marque->image = l.fiche.horsPilulier ? m_imageHP : QImage();
        photo->image = l.fiche.photo;
        // As wide as its proportions ask at the frame's height, within the band.
        const double largeur = LargeurPhoto(l.fiche.photo, kHauteurPhoto);
        // Falls back to 1 mm when no width can be derived and is capped at 23 mm; e.g. a computed
        // 40 mm gives 23.
        photo->width = std::min(largeur > 0 ? largeur : 1, kLargeur - kXPhoto - 1);
    };

    // A child of the detail band, printed after each drug row.
    report::Band &e = d.child();
    e.name = QStringLiteral("ChildBand1");
    auto *noms = &boite(e, QStringLiteral("QRDetailPatient"), 1, 0.5, kLargeur - 2, 5, QString(), police(8, false, true));
    noms->wordWrap = true;
    auto *cadreNoms = &e.addShape(QStringLiteral("QRCadreNoms"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6);
    noms->onPrint = [this](QString &s) { s = ligne().medoc.detailPatient; };
    // Setting imprime to false suppresses the band, which hides the names when DetailPatient is
    // off. Otherwise the height is recomputed for each drug: if the wrapped lines need 12 mm, the
    // label gets 12.5 mm and the frame and band get 13.5 mm; a short list still gets the 5 mm
    // floor.
    e.beforePrint = [this, noms, cadreNoms](report::Band &b, bool &imprime) {
        imprime = DetailPatient;
        if (!imprime)
            return;
        // As tall as the names need: a drug taken by the whole establishment
        // names every patient.
        const QStringList lignes =
            report::breakLines(ligne().medoc.detailPatient, noms->font, noms->width - report::kWidthSafetyMm);
        const double haut = std::max(5.0, report::linesHeightMm(int(lignes.size()), noms->font) + 0.5);
        noms->height = haut;
        cadreNoms->height = haut + 1;
        b.height = haut + 1;
    };

    report::Band &s = summary();
    s.name = QStringLiteral("SummaryBand1");
    s.height = 9;
    // Counts the distinct drugs read from the table, not patients or lines.
    boite(s, QStringLiteral("QRNombre"), 1, 2, 100, 6, QString(), police(10, true)).onPrint = [this](QString &t) {
        t = QString::number(m_lignes.size()) + QStringLiteral(" médicaments");
    };

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    PiedListe(p, kLargeur);

    // prepare runs when the report starts, so the rows reflect the table as it stands at that
    // moment.
    onStart = [this] { prepare(); };
}

const TQRlisteaspect::Ligne &TQRlisteaspect::ligne() const
{
    // When no row matches the current record, an empty Ligne is returned instead of indexing out
    // of range.
    static const Ligne vide;
    // recordNumber counts from 1, so record 1 maps to m_lignes[0].
    const int i = recordNumber() - 1;
    return i >= 0 && i < int(m_lignes.size()) ? m_lignes[size_t(i)] : vide;
}

void TQRlisteaspect::prepare()
{
    MiseEnPage(*this, GroupeEtat::RapportsRectoVerso);
    m_resnom = formulaire::texte(m_dm.ADOmisc, QStringLiteral("RESNOM"));
    m_lignes.clear();
    db::Dataset q(&m_dm.ADOConnection1);
    // The rows come out by label, so the print order is alphabetical whatever order
    // RemplitListeMedoc wrote them in.
    q.setSql(QStringLiteral("Select * From T_listeMedoc\nOrder by Libelle"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        Ligne l;
        l.medoc.codeCip = q.FieldByName(QStringLiteral("CODECIP")).asString();
        l.medoc.libelle = q.FieldByName(QStringLiteral("LIBELLE")).asString();
        l.medoc.detailPatient = q.FieldByName(QStringLiteral("DETAILPATIENT")).asString();
        // The aspect sheet is looked up for each code read.
        l.fiche = LitFicheAspect(m_dib, l.medoc.codeCip);
        m_lignes.push_back(std::move(l));
    }
    q.Close();
    // The detail band prints once per entry of m_lignes.
    setDetailCount(int(m_lignes.size()));
}

// --- The window -------------------------------------------------------------

TFmedocDistri::TFmedocDistri(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete, QVariantMap parametres,
                             QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib), m_requete(std::move(requete)), m_parametres(std::move(parametres))
{
    setObjectName(QStringLiteral("TFmedocDistri"));
    setWindowTitle(QStringLiteral("Médicaments distribués"));
    auto *v = new QVBoxLayout(this);
    auto *banniere = new QLabel(QStringLiteral("Liste alphabétique des médicaments distribués avec détail de l'aspect"));
    QFont f = banniere->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    banniere->setFont(f);
    banniere->setToolTip(QStringLiteral("Médicaments distribués aux patients présents à l'écran"));
    v->addWidget(banniere);

    auto *form = new QFormLayout;
    Jvdate1 = new QDateEdit;
    Jvdate1->setCalendarPopup(true);
    Jvdate1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Prescriptions actives au :"), Jvdate1);
    v->addLayout(form);
    CBhp = new QCheckBox(QStringLiteral("Lister aussi les hors piluliers"));
    CBdetailpatient = new QCheckBox(QStringLiteral("Lister les noms de chaque patient"));
    CBdetailpatient->setChecked(true);
    v->addWidget(CBhp);
    v->addWidget(CBdetailpatient);
    pb1 = new QProgressBar;
    pb1->setVisible(false);
    v->addWidget(pb1);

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

void TFmedocDistri::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs on every show, so the date resets to today each time the dialog appears.
    Jvdate1->setDate(rtl::toDate(rtl::Date()));
}

void TFmedocDistri::Imprimer()
{
    const TDateTime jour = rtl::fromDate(Jvdate1->date());
    pb1->setValue(0);
    pb1->setVisible(true);
    // The guard hides the bar however Imprimer leaves, including through an exception from
    // RemplitListeMedoc.
    struct Fin {
        QProgressBar *pb;
        ~Fin() { pb->setVisible(false); }
    } fin{pb1};
    RemplitListeMedoc(m_dm, m_requete, m_parametres, jour, CBhp->isChecked(), [this](int rang, int total) {
        // The maximum is kept at 1 or more, so an empty list does not give QProgressBar a 0..0
        // range, which it shows as a busy indicator.
        pb1->setMaximum(std::max(1, total));
        pb1->setValue(rang);
        pb1->repaint();
        // Lets the bar repaint during the walk while excluding user input, so the buttons cannot
        // be pressed mid-run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The bar is hidden before the print dialog opens.
    pb1->setVisible(false);

    // The report is built only after the table has been refilled, because its prepare reads that
    // table.
    TQRlisteaspect etat(m_dm, m_dib);
    etat.DateListe = jour;
    etat.DetailPatient = CBdetailpatient->isChecked();
    OptionsImpression o;
    o.parent = this;
    o.formulaire = etat.title;
    ImprimeEtat(etat, o);
    // The dialog closes whatever ImprimeEtat did.
    accept();
}
