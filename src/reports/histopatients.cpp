/*
 * Prints, for each ticked patient, one report of the prescriptions that started within a chosen
 * period. LitHistorique reads the lines into LigneHisto values. TQRHisto lays out its bands once
 * in the constructor, then its prepare, run when the report starts, loads the patient's header
 * fields and lines and sets the detail count. Each detail field reads the current row through
 * ligne(). ImprimeHistoriques drives one EtapeImpression over the patients, and TFhisto supplies
 * the ticked patients, the two dates and the preview choice.
 */
#include "reports/histopatients.h"

#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"
#include "print/common/etapeimpression.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"
#include "print/common/printdialog.h"
#include "reports/controleordonnances.h"
#include "reports/listesaspect.h"
#include "platform/db/ordrenoms.h"

#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

// Lines come sorted by drug name, then by prescription number. With a period from 01/03 to 31/03,
// the bounds are datedebut >= 01/03 00:00 and < 01/04 00:00.
std::vector<LigneHisto> LitHistorique(TDatamodule1 &dm, qint64 noPatient, TDateTime debut, TDateTime fin)
{
    db::Dataset q(&dm.ADOConnection1);
    // Whole days: a line written at 10:00 on the last day started within the period.
    q.setSql(QStringLiteral("Select * from T_prescription\nwhere nopatient = :nopat\n"
                            "and datedebut >= :d1 and datedebut < :d2\norder By Nommed, NoPrescrip"));
    q.setParam(QStringLiteral("nopat"), noPatient);
    q.setParam(QStringLiteral("d1"), rtl::dateOf(debut));
    q.setParam(QStringLiteral("d2"), rtl::dateOf(fin) + 1);
    q.Open();
    std::vector<LigneHisto> lignes;
    for (q.First(); !q.Eof(); q.Next()) {
        auto champ = [&q](const char *c) { return q.FieldByName(QLatin1String(c)); };
        LigneHisto l;
        l.nomMed = champ("NOMMED").asString();
        l.commentaireAuBesoin = champ("COMMENTAIREAUBESOIN").asString();
        // A null order number gives an empty string rather than whatever asString returns for
        // null.
        l.noOrdo = champ("NOORDO").isNull() ? QString() : champ("NOORDO").asString();
        l.numeroOrdo = champ("NUMEROORDO").asString();
        l.remarque = champ("REMARQUE").asString();
        l.auBesoin = champ("AUBESOIN").asBoolean();
        l.horsPilulier = champ("HORSPILULIER").asBoolean();
        // Any positive CODAGEPRESCRIPTION marks the line, and the report then draws the
        // irregular-distribution picture beside its name.
        l.rythme = champ("CODAGEPRESCRIPTION").asInteger() > 0;
        l.debut = champ("DATEDEBUT").asDateTime();
        l.fin = champ("DATEFIN").asDateTime();
        // QTE1 to QTE4 fill doses[0] to doses[3], which are the morning, noon, evening and bedtime
        // columns, each formatted by DoseControle.
        for (int i = 0; i < 4; ++i)
            l.doses[size_t(i)] = DoseControle(q.FieldByName(QStringLiteral("QTE%1").arg(i + 1)).asFloat());
        lignes.push_back(std::move(l));
    }
    q.Close();
    return lignes;
}

// --- The report -------------------------------------------------------------

namespace {

constexpr double kLargeur = 190;
// Columns (mm from the left margin).
constexpr double xNom = 0, lNom = 48, xPoso = 49, lPoso = 36, xOrdo = 86, lOrdo = 8, xBesoin = 95, xHP = 100,
                 xDebut = 106, xFin = 122, xRegen = 138, xQte = 155, lQte = 8.75;

// A zero date prints as a single space, so a line with no end date leaves its column blank.
QString date(TDateTime d) { return d != 0 ? rtl::DateToStr(d) : QStringLiteral(" "); }

} // namespace

TQRHisto::TQRHisto(TDatamodule1 &dm, qint64 noPatient, TDateTime debut, TDateTime fin)
    : m_dm(dm), m_noPatient(noPatient), m_debut(debut), m_fin(fin)
{
    title = TitreHistorique;
    page.units = report::Units::Millimetres;
    // All four margins are 10 mm. Together with kLargeur, this fits an A4 page.
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 10;
    designedBin = QStringLiteral("Auto");
    // The picture is loaded once per report and is shared by every row that needs it.
    m_imageRythme = PictoDistributionIrreguliere();

    // The patient's header: his name, then his room and bed, his service and
    // his doctor each on a line of its own, with the room a care home gives
    // them (a service of 50 characters, a bed « Près porte ») at the size of
    // the header; only a text longer still gets smaller, then is cut at a word.
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 33;
    auto &resnom = boite(t, QStringLiteral("QRResNom"), 0, 0, 110, 6, QString(), police(12, true));
    resnom.minSizePt = 8;
    // The header's callbacks read members filled by prepare. They run at print time, after
    // onStart, so they see this patient's values.
    resnom.onPrint = [this](QString &s) { s = m_resnom; };
    boite(t, QStringLiteral("QRLibNom"), 0, 8, 14, 5, QStringLiteral("Nom :"), police(10));
    // A long name goes on two lines before it gets smaller.
    auto &nom = boite(t, QStringLiteral("QRNom"), 14, 7, 96, 8.5, QString(), police(11, true));
    nom.wordWrap = true;
    nom.minSizePt = 6;
    nom.onPrint = [this](QString &s) { s = m_nom; };
    constexpr double xValeur = 16;
    const struct { const char *lib, *nom; double xLib, xVal, y, l; QString TQRHisto::*valeur; } champs[] = {
        {"Chambre :", "QRChambre", 0, xValeur, 16, 23, &TQRHisto::m_chambre},
        {"Lit :", "QRLit", 41, 49, 16, 23, &TQRHisto::m_lit},
        {"Service :", "QRService", 0, xValeur, 21.5, 110 - xValeur, &TQRHisto::m_service},
        // The patient's own doctor: the window places no order cursor on him.
        {"Médecin :", "QRMedecin", 0, xValeur, 27, 110 - xValeur, &TQRHisto::m_medecin}};
    for (const auto &c : champs) {
        // Each caption's name is derived from its value's name by dropping the "QR" prefix. For
        // example, "QRChambre" gives "QRLibChambre".
        boite(t, QStringLiteral("QRLib") + QLatin1String(c.nom).mid(2), c.xLib, c.y, c.xVal - c.xLib, 5,
              QString::fromUtf8(c.lib), police(9));
        auto &v = boite(t, QLatin1String(c.nom), c.xVal, c.y, c.l, 5, QString(), police(9, true));
        v.minSizePt = 6;
        // The member pointer is captured by value. Each box then reads its own field, which
        // prepare fills.
        v.onPrint = [this, m = c.valeur](QString &s) { s = this->*m; };
    }
    boite(t, QStringLiteral("QRLibAllergies"), 115, 0, 75, 5, QStringLiteral("Allergies"), police(9, true));
    auto &allergies = boite(t, QStringLiteral("QRAllergies"), 115, 5.5, 75, 27, QString(), police(8));
    allergies.wordWrap = true;
    allergies.minSizePt = 6;
    allergies.setFramed(true, Qt::black, 0.5);
    // Empty allergies print as a space, so the framed box still shows.
    allergies.onPrint = [this](QString &s) { s = m_allergies.isEmpty() ? QStringLiteral(" ") : m_allergies; };

    // The pages after the first name the patient again above his lines.
    report::Band &ph = pageHeader();
    ph.name = QStringLiteral("PageHeaderBand1");
    // The title band already names the patient on the first page, so this header prints only from
    // the second page on.
    ph.printOnFirstPage = false;
    ph.height = 8;
    boite(ph, QStringLiteral("QRLibNomPage"), 0, 1, 14, 5, QStringLiteral("Nom :"), police(10));
    auto &nomPage = boite(ph, QStringLiteral("QRNomPage"), 14, 0.5, 124, 6, QString(), police(11, true));
    nomPage.minSizePt = 6;
    nomPage.onPrint = [this](QString &s) { s = m_nom; };
    auto &chambrePage = boite(ph, QStringLiteral("QRChambrePage"), 140, 1, 50, 5, QString(), police(9));
    chambrePage.minSizePt = 6;
    chambrePage.onPrint = [this](QString &s) { s = QStringLiteral("Chambre : ") + m_chambre; };

    report::Band &h = columnHeader();
    h.name = QStringLiteral("ColumnHeaderBand1");
    h.height = 17;
    const struct { const char *nom, *texte; double x, l; } titres[] = {
        {"QRLibMedicament", "Médicament", xNom, lNom}, {"QRLibPosologie", "Posologie", xPoso, lPoso},
        {"QRLibDebut", "Début", xDebut, 16}, {"QRLibFin", "Fin", xFin, 16}, {"QRLibRegen", "Régéne.", xRegen, 16},
        {"QRLibMatin", "MATIN", xQte, lQte}, {"QRLibMidi", "MIDI", xQte + lQte, lQte},
        {"QRLibSoir", "SOIR", xQte + 2 * lQte, lQte}, {"QRLibCoucher", "COUCHER", xQte + 3 * lQte, lQte}};
    for (const auto &ti : titres) {
        // The dose times in narrow letters: "COUCHER" in its column.
        auto &l = boite(h, QLatin1String(ti.nom), ti.x, 11, ti.l, 5, QString::fromUtf8(ti.texte),
                        ti.x >= xQte ? formulaire::etroite(7, true) : police(8, true));
        l.minSizePt = 5;
        // Only the four dose titles start at xQte or beyond. They get the narrow font and are
        // centred over their 8.75 mm columns.
        if (ti.x >= xQte)
            l.alignment = Qt::AlignHCenter;
    }
    for (const auto &[nomV, texteV, xV] : {std::tuple{"QRLibAuBesoin", "AU BESOIN", xBesoin},
                                            std::tuple{"QRLibHorsPilulier", "Hors pilulier", xHP}}) {
        // These two headings are 5 mm wide and 16 mm high, turned 90 degrees so they read upward
        // above their narrow tick columns.
        auto &l = boite(h, QLatin1String(nomV), xV, 0.5, 5, 16, QLatin1String(texteV), police(6));
        l.rotation = 90;
        l.alignment = Qt::AlignCenter;
        l.minSizePt = 5;
    }
    h.addShape(QStringLiteral("QRTraitTitres"), report::ShapeKind::HorizontalLine, 0, 16.5, kLargeur, 0.2);

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 14;
    // Every detail text is 4.5 mm high, shrinks no lower than 5 pt, and gets its text from the
    // callback at print time.
    auto champ = [&d](const char *nom, double x, double y, double largeur, auto valeur,
                      report::FontSpec f = police(8)) -> report::Label & {
        auto &l = boite(d, QLatin1String(nom), x, y, largeur, 4.5, QString(), f);
        l.minSizePt = 5;
        l.onPrint = valeur;
        return l;
    };
    // A long label takes two lines before it shrinks; the remark goes under it.
    auto &nomMed = champ("QRNomMed", xNom + 5, 0.5, lNom - 5, [this](QString &s) { s = ligne().nomMed; }, police(8, true));
    nomMed.wordWrap = true;
    nomMed.height = 8;
    // A pointer to the picture is kept, so beforePrint can change its image for each row.
    auto *rythme = &d.addPicture(QStringLiteral("QRRythme"), xNom, 0.5, 4, 4);
    rythme->stretch = rythme->keepProportions = true;
    auto &poso = champ("QRPosologie", xPoso, 0.5, lPoso, [this](QString &s) { s = ligne().commentaireAuBesoin; });
    poso.wordWrap = true;
    poso.height = 9;
    // Numbers, dates and doses are never cut.
    champ("QRNoOrdo", xOrdo, 0.5, lOrdo, [this](QString &s) { s = ligne().noOrdo; }).keepWhole = true;
    champ("QRAuBesoin", xBesoin, 0.5, 5, [this](QString &s) { s = ligne().auBesoin ? QStringLiteral("X") : QStringLiteral(" "); })
        .alignment = Qt::AlignHCenter;
    champ("QRHorsPilulier", xHP, 0.5, 5, [this](QString &s) { s = ligne().horsPilulier ? QStringLiteral("X") : QStringLiteral(" "); })
        .alignment = Qt::AlignHCenter;
    champ("QRDebut", xDebut, 0.5, 16, [this](QString &s) { s = date(ligne().debut); }).keepWhole = true;
    champ("QRFin", xFin, 0.5, 16, [this](QString &s) { s = date(ligne().fin); }).keepWhole = true;
    champ("QRNumeroOrdo", xRegen, 0.5, 16, [this](QString &s) { s = ligne().numeroOrdo; }).keepWhole = true;
    for (int i = 0; i < 4; ++i) {
        auto &dose = champ(QStringLiteral("QRQte%1").arg(i + 1).toLatin1().constData(), xQte + i * lQte, 0.5, lQte,
                           [this, i](QString &s) { s = ligne().doses[size_t(i)]; });
        dose.alignment = Qt::AlignHCenter;
        dose.keepWhole = true;
    }
    auto &remarque = champ("QRRemarque", xNom + 5, 9, lNom + lPoso - 5, [this](QString &s) { s = ligne().remarque; },
                           police(7, true, true));
    auto &trait = d.addShape(QStringLiteral("QRTraitLigne"), report::ShapeKind::HorizontalLine, 0, 13.8, kLargeur, 0.2);
    trait.penColor = Qt::gray;
    d.beforePrint = [this, rythme](report::Band &, bool &) {
        // The image is set or cleared for every row. Without the clear, a line with no rhythm
        // would still show the previous row's picture.
        rythme->image = ligne().rythme ? m_imageRythme : QImage();
    };
    // A label, a comment or a remark too long for its box makes the row
    // taller: the remark stays under the label, the rule at the foot.
    report::GrowingRow &rangee = d.growingRow();
    rangee.grow(nomMed);
    rangee.grow(poso, 6);
    rangee.grow(remarque);
    rangee.moveDown(remarque);
    rangee.keepAtFoot(trait);

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    PiedListe(p, kLargeur);

    // The patient and his lines are loaded only when the report starts, not when it is built.
    onStart = [this] { prepare(); };
}

TQRHisto::~TQRHisto() = default;

const LigneHisto &TQRHisto::ligne() const
{
    static const LigneHisto vide;
    // recordNumber counts from 1. Any number outside the lines, such as 0 before the first row,
    // gets a static empty line, so the callbacks always have something to read.
    const int i = recordNumber() - 1;
    return i >= 0 && i < int(m_lignes.size()) ? m_lignes[size_t(i)] : vide;
}

void TQRHisto::prepare()
{
    MiseEnPage(*this, GroupeEtat::Rapports);
    m_resnom = formulaire::texte(m_dm.ADOmisc, QStringLiteral("RESNOM"));
    db::Dataset p(&m_dm.ADOConnection1);
    p.setSql(QStringLiteral("select * from T_PATIENT where NOPATIENT = :nopatient"));
    p.setParam(QStringLiteral("nopatient"), m_noPatient);
    p.Open();
    // An unknown patient number gives no lines and a detail count of 0, so only the header and
    // footer print.
    m_trouve = !p.IsEmpty();
    m_nom = formulaire::texte(p, QStringLiteral("NOM")) + QLatin1Char(' ') + formulaire::texte(p, QStringLiteral("PRENOM"));
    m_chambre = formulaire::texte(p, QStringLiteral("NUMEROCHAMBRE"));
    m_lit = formulaire::texte(p, QStringLiteral("NUMEROLIT"));
    m_service = formulaire::texte(p, QStringLiteral("SERVICE"));
    m_medecin = formulaire::texte(p, QStringLiteral("MEDECIN"));
    m_allergies = formulaire::texte(p, QStringLiteral("ALLERGIES"));
    p.Close();
    m_lignes = m_trouve ? LitHistorique(m_dm, m_noPatient, m_debut, m_fin) : std::vector<LigneHisto>();
    // The detail band prints once per line read, and ligne() maps each pass to its line.
    setDetailCount(int(m_lignes.size()));
}

int ImprimeHistoriques(TDatamodule1 &dm, const std::vector<int> &patients, TDateTime debut, TDateTime fin, bool apercu,
                       QWidget *parent)
{
    // Only patients printed with no cut text are counted. For three patients where one had text
    // cut, the result is 2.
    int imprimes = 0;
    // The run's print step, without history row or copy: a patient whose
    // report is refused is left out, the others print, and the end of the
    // run names every one left out and every text cut.
    EtapeImpression etape(dm, QString());
    etape.Apercu = apercu;
    // AttenteMs is zero, so no delay is added between the patients' jobs.
    etape.AttenteMs = 0;
    etape.parent = parent;
    etape.formulaire = TitreHistorique;
    for (const int no : patients) {
        // A patient erased since the list was loaded is skipped.
        if (dm.ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where NOPATIENT = ?"), {no}).toInt() == 0)
            continue;
        TQRHisto etat(dm, no, debut, fin);
        // coalesce keeps the subject when the first name is null. Without it, the concatenation
        // would give null, and the subject would be lost.
        const QString sujet =
            dm.ADOConnection1
                .scalar(QStringLiteral("select NOM || ' ' || coalesce(PRENOM, '') from T_PATIENT where NOPATIENT = ?"), {no})
                .toString();
        if (!etape.imprime(etat, sujet, no, nullptr))
            break;   // the printer refused the job (told): nothing goes on behind the user's back
        if (etape.derniere.debordement.isEmpty())
            ++imprimes;
    }
    // Once the loop ends, whether finished or broken, the patients left out and the texts cut are
    // reported together.
    etape.signaleRefus();
    return imprimes;
}

// --- The window -------------------------------------------------------------

namespace {

// Only the first two sorts have captions and orders. The window trims the sort list to match them.
const std::array<QString, 4> kCaptionsHisto = {QStringLiteral("Trier par ordre alphabétique"),
                                               QStringLiteral("Trier par numéro de chambre"), QString(), QString()};
const std::array<QString, 4> kOrdresHisto = {QStringLiteral("Order by ") + db::ParNom(QStringLiteral("Nom")), QStringLiteral("Order by Numerochambre"),
                                             QString(), QString()};

} // namespace

TFhisto::TFhisto(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), liste(dm.ADOConnection1, kCaptionsHisto, kOrdresHisto), m_dm(dm)
{
    setObjectName(QStringLiteral("TFhisto"));
    setWindowTitle(QStringLiteral("Historique des patients"));
    resize(900, 600);
    // Every patient of the dossier, active or not; a lone patient is not ticked.
    liste.RequeteDeBase = {QStringLiteral("select * from T_patient")};
    // A list with a single patient leaves him unticked, so the user must tick him.
    liste.CocheSiSeul = false;

    auto *v = new QVBoxLayout(this);
    auto *titre = new QLabel(QStringLiteral("Sélectionnez les patients à imprimer :"));
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    v->addWidget(titre);
    cadre = new CadreListePatients(liste, this);
    // Two sorts only.
    while (cadre->ComboTri->count() > 2)
        cadre->ComboTri->removeItem(cadre->ComboTri->count() - 1);
    BtnService = new QPushButton(QStringLiteral("Service..."));
    // Beside the two tick buttons.
    if (auto *boutons = qobject_cast<QBoxLayout *>(cadre->layout()->itemAt(cadre->layout()->count() - 1)->layout()))
        boutons->insertWidget(0, BtnService);
    v->addWidget(cadre, 1);
    // Two columns whatever the window's width, sharing the list's width as
    // every print window's do: a long name takes the room the list has
    // (as long as the columns it needs fit) before it is cut.
    cadre->placeEnColonnes(2);

    auto *dates = new QHBoxLayout;
    auto date = [](const QDate &d) {
        auto *e = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
        e->setDate(d);
        return e;
    };
    const QDate aujourdhui = rtl::toDate(rtl::Date());
    // The default period covers the last 180 days, up to today.
    DateDu = date(aujourdhui.addDays(-180));
    DateAu = date(aujourdhui);
    dates->addWidget(new QLabel(QStringLiteral("Prescriptions du ")));
    dates->addWidget(DateDu);
    dates->addWidget(new QLabel(QStringLiteral("au")));
    dates->addWidget(DateAu);
    dates->addStretch(1);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    BtnFermer = new QPushButton(QStringLiteral("Fermer"));
    dates->addWidget(BtnImprimer);
    dates->addWidget(BtnFermer);
    v->addLayout(dates);

    connect(BtnService, &QPushButton::clicked, this, [this] { ui::execute([this] { Service(); }); });
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    // The list in name order from the start.
    ui::execute([this] { cadre->ChargerPatient(); });
}

TFhisto::~TFhisto() = default;

void TFhisto::Service()
{
    // An empty list ends here, before the service is even asked for.
    if (liste.count() == 0)
        return;
    const std::optional<QString> service =
        ui::prompts().inputBox(QStringLiteral("Sélection d'un service"), QStringLiteral("Tapez le nom du service :"));
    if (!service)
        return;
    // Every patient is re-ticked: the comparison ignores case, so "cardio" ticks "CARDIO" but
    // neither "Cardiologie" nor a blank service. Every patient who does not match is unticked.
    for (int i = 0; i < liste.count(); ++i)
        liste.Coches[size_t(i)] = QString::compare(liste.Services[i], *service, Qt::CaseInsensitive) == 0;
    // The model is reloaded so the check boxes show the new ticks.
    cadre->modele->recharge();
}

void TFhisto::Imprimer()
{
    // The dates are read before the print dialog is shown.
    const QDate du = DateDu->dateSaisie(), au = DateAu->dateSaisie();
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    std::vector<int> patients;
    for (const PatientCoche &p : liste.patientsCoches())
        patients.push_back(p.first);
    // The preview choice comes from the print dialog just answered, and is false when FprintDialog
    // is absent.
    ImprimeHistoriques(m_dm, patients, rtl::fromDate(du), rtl::fromDate(au),
                       FprintDialog && FprintDialog->apercu(), this);
}
