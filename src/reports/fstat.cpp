/*
 * Builds the statistics window and the printed pages of its results. Calculer gets the chosen
 * day's counts from CalculeStatistiques, writes them into the labels, sorts the drugs into the
 * grid and fills both pies. The grid rows stay in m_grille, so the grid's Copier and Imprimer
 * reuse the last computed rows without querying again. Each pie and the grid get a context menu
 * whose actions run through ui::execute. Printing builds a TQRstatistique, from either a pie's
 * picture drawn at a fixed width or the grid rows, and passes it to ImprimeEtat on the default
 * printer.
 */
#include "reports/fstat.h"

#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using formulaire::boite;
using formulaire::police;

// Every box of both page kinds is placed against this width. For example, the count column starts
// at 150 and is kLargeur - 151 = 39 mm wide.
constexpr double kLargeur = 190;   // mm between the 10 mm margins of an A4 portrait page

// A pie of its slices; the marks show the percentage, with the slice's name when asked.
void remplitCamembert(QChartView *vue, const std::vector<PartCamembert> &parts, bool avecNom)
{
    // The series is created without a parent. addSeries hands it to the chart, and removeAllSeries
    // first drops the previous pie, so running Calculer again replaces the slices instead of
    // stacking them.
    auto *serie = new QPieSeries;
    // The percentages are taken of the sum of all parts. Parts 3 and 1 give a total of 4, hence
    // "75 %" and "25 %". With qRound, three equal parts each show "33 %", so the marks need not
    // add up to 100.
    int total = 0;
    for (const auto &p : parts)
        total += p.second;
    for (const auto &p : parts) {
        QPieSlice *s = serie->append(p.first, p.second);
        // A total of zero gives "0 %" for every slice, so nothing is divided by zero.
        const QString pourcent =
            total == 0 ? QStringLiteral("0 %") : QString::number(qRound(p.second * 100.0 / total)) + QStringLiteral(" %");
        s->setLabel(avecNom ? p.first + QLatin1Char(' ') + pourcent : pourcent);
        // A zero slice keeps its place in the series but shows no mark, so empty parts put no text
        // on the pie.
        s->setLabelVisible(p.second > 0);
    }
    QChart *c = vue->chart();
    c->removeAllSeries();
    c->addSeries(serie);
    // The legend names the slices.
    const auto marques = c->legend()->markers(serie);
    // The loop is bounded by both counts, so a legend with fewer markers than parts is still safe.
    // Each marker reads "name : count", giving the raw number that the pie marks leave out.
    for (int i = 0; i < marques.size() && i < int(parts.size()); ++i)
        marques[i]->setLabel(parts[size_t(i)].first + QStringLiteral(" : ") + QString::number(parts[size_t(i)].second));
}

// The establishment's name comes from RESNOM in T_MISC through a scalar query. Every printed page
// heads with it in QRResNom.
QString resNom(TDatamodule1 &dm)
{
    return dm.ADOConnection1.scalar(QStringLiteral("select RESNOM from T_MISC")).toString();
}

} // namespace

// ---------------------------------------------------------------------------
// The printed page.

void TQRstatistique::entete(const QString &nom, const QString &jour, const QString &titre)
{
    // This title band is shared by both page kinds. It stacks the establishment's name, the fixed
    // title, the day and the subtitle at y 0, 7, 15 and 20 inside the 26 mm band. The subtitle is
    // the pie's title, or empty for the grid.
    this->title = QStringLiteral("Statistique de distribution");
    page.units = report::Units::Millimetres;
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 26;
    auto &etab = boite(t, QStringLiteral("QRResNom"), 0, 0, kLargeur, 6, nom, police(11, true));
    // A long establishment name shrinks no lower than 7 pt, within its 6 mm box.
    etab.minSizePt = 7;
    boite(t, QStringLiteral("QRTitre"), 0, 7, kLargeur, 8, QStringLiteral("Statistique de distribution"),
          police(16, true))
        .alignment = Qt::AlignHCenter;
    boite(t, QStringLiteral("QRJour"), 0, 15, kLargeur, 5, QStringLiteral("Calcul au : ") + jour, police(10))
        .alignment = Qt::AlignHCenter;
    auto &sous = boite(t, QStringLiteral("QRSousTitre"), 0, 20, kLargeur, 5.5, titre, police(11, true));
    sous.alignment = Qt::AlignHCenter;
    sous.minSizePt = 7;
}

void TQRstatistique::pied()
{
    // This footer prints the date on the left and the page number on the right.
    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 1.5, 80, 4.5);
    date.font = police(8);
    date.prefix = QStringLiteral("Imprimé le ");
    date.format = QStringLiteral("dd/MM/yyyy à HH:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(kLargeur - 40, 1.5, 40, 4.5);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;
    // The page setup of the Reports group is applied when the report starts. Because it is set
    // here, both constructors get it.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };
}

TQRstatistique::TQRstatistique(const QString &nom, const QString &jour, const QString &titre, const QImage &image)
{
    entete(nom, jour, titre);
    // One page: the picture in the detail band, as large as the page allows.
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    // The 200 mm band holds one picture of up to 190 mm, starting 4 mm down. Stretching with kept
    // proportions and centring makes a 4:3 image fill the width and stay centred.
    d.height = 200;
    auto &img = d.addPicture(QStringLiteral("QRGraphique"), 0, 4, kLargeur, 190, image);
    img.stretch = true;
    img.keepProportions = true;
    img.center = true;
    pied();
}

TQRstatistique::TQRstatistique(const QString &nom, const QString &jour, const std::vector<LigneGrilleStat> &grille)
{
    entete(nom, jour, QString());
    for (const LigneGrilleStat &l : grille)
        m_rows.append({{QStringLiteral("LIBELLE"), l.libelle}, {QStringLiteral("NB"), l.lignes}});
    // The report keeps a pointer to m_rows. Because m_rows is a member, the rows live exactly as
    // long as the report.
    setRows(&m_rows);
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    // A rectangle frames the column titles across the full width, 6.5 mm high inside the 7 mm
    // band.
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6.5);
    boite(c, QStringLiteral("QRTitreMedicament"), 1, 1, 150, 5, QStringLiteral("Médicament"), police(10, true));
    boite(c, QStringLiteral("QRTitreNb"), 150, 1, kLargeur - 151, 5, QStringLiteral("Nb Presc."), police(10, true))
        .alignment = Qt::AlignRight;
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 6;
    auto &lib = d.addDataText(QStringLiteral("QRMedicament"), 1, 0.5, QStringLiteral("LIBELLE"), police(9));
    lib.autoSize = false;
    lib.setGeometry(1, 0.5, 148, 5);
    lib.minSizePt = 6;
    auto &nb = d.addDataText(QStringLiteral("QRNb"), 150, 0.5, QStringLiteral("NB"), police(9));
    nb.autoSize = false;
    // The count sits in the same 39 mm column as its title, right-aligned under "Nb Presc.".
    nb.setGeometry(150, 0.5, kLargeur - 151, 5);
    nb.alignment = Qt::AlignRight;
    auto &trait = d.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 5.8, kLargeur, 0.2);
    // A long label goes on a second line, a third, before it gets smaller.
    report::GrowingRow &rangee = d.growingRow();
    // Only the label grows, so a long drug name makes the row taller. The rule stays at the row's
    // foot, below the longer label.
    rangee.grow(lib);
    rangee.keepAtFoot(trait);
    pied();
}

TQRstatistique::~TQRstatistique() = default;

// ---------------------------------------------------------------------------
// The window.

TFstat::TFstat(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent) : QDialog(parent), m_dm(dm), m_dib(dib)
{
    // The dialog stacks four parts: the heading, the date and "Calculer" row, the grid of counts,
    // and the drug grid beside the tabbed pies. The hidden progress bar and "Fermer" go at the
    // bottom.
    setObjectName(QStringLiteral("TFstat"));
    setWindowTitle(QStringLiteral("Statistiques"));
    auto *racine = new QVBoxLayout(this);
    auto *entete = new QLabel(QStringLiteral("Statistique de distribution"), this);
    QFont f = entete->font();
    f.setPointSize(14);
    f.setBold(true);
    entete->setFont(f);
    racine->addWidget(entete);

    auto *ligneDate = new QHBoxLayout;
    ligneDate->addWidget(new QLabel(QStringLiteral("Calcul au :"), this));
    // The date starts at today, and Calculer reads it from here.
    JvDate = new QDateEdit(QDate::currentDate(), this);
    JvDate->setCalendarPopup(true);
    JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ligneDate->addWidget(JvDate);
    BtnCalcul = new QPushButton(QStringLiteral("Calculer"), this);
    ligneDate->addWidget(BtnCalcul);
    ligneDate->addStretch();
    racine->addLayout(ligneDate);

    // Column 0 holds the captions and column 1 the counts. Column 2, headed "Moyen par patient" in
    // row 0, holds the two averages.
    auto *comptes = new QGridLayout;
    comptes->addWidget(new QLabel(QStringLiteral("Moyen par patient"), this), 0, 2);
    auto valeur = [this] {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    const QString libelles[] = {QStringLiteral("Nombre de patients :"),
                                QStringLiteral("Nombre de lignes de prescriptions :"),
                                QStringLiteral("Médicaments en pilulier :"), QStringLiteral("Médicaments hors pilulier :"),
                                QStringLiteral("Médicaments\"Si besoin\"")};
    // These are addresses of the label members, so the loop both creates each value label and
    // stores it in its member. The order must match libelles row by row.
    QLabel **valeurs[] = {&LNbPatients, &LNbLignes, &LEnPilulier, &LHorsPilulier, &LAuBesoin};
    for (int i = 0; i < 5; ++i) {
        comptes->addWidget(new QLabel(libelles[i], this), i + 1, 0);
        *valeurs[i] = valeur();
        comptes->addWidget(*valeurs[i], i + 1, 1);
    }
    LMoyenneLignes = valeur();
    LMoyennePilulier = valeur();
    // The averages sit in rows 2 and 3, beside the prescription lines and the in-organizer drugs
    // they divide per patient.
    comptes->addWidget(LMoyenneLignes, 2, 2);
    comptes->addWidget(LMoyennePilulier, 3, 2);
    racine->addLayout(comptes);

    auto *corps = new QHBoxLayout;
    // The grid is read-only. Its drug name column takes the spare width.
    Grille = new QTableWidget(0, 2, this);
    Grille->setHorizontalHeaderLabels({QStringLiteral("Médicament"), QStringLiteral("Nb Presc.")});
    Grille->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grille->verticalHeader()->hide();
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setMinimumWidth(380);
    corps->addWidget(Grille, 1);

    Onglets = new QTabWidget(this);
    // Both pies share the same setup: a title, the legend on the right, antialiasing and a minimum
    // size.
    auto vueCamembert = [this](const QString &titre) {
        auto *v = new QChartView(this);
        v->chart()->setTitle(titre);
        v->chart()->legend()->setAlignment(Qt::AlignRight);
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(420, 320);
        return v;
    };
    ChartPatients = vueCamembert(QStringLiteral("Nombre de médicaments par patient"));
    ChartJournee = vueCamembert(QStringLiteral("Répartition dans la journée"));
    Onglets->addTab(ChartPatients, QStringLiteral("Patients"));
    Onglets->addTab(ChartJournee, QStringLiteral("Journée"));
    corps->addWidget(Onglets, 1);
    racine->addLayout(corps, 1);

    Progression = new QProgressBar(this);
    Progression->hide();
    racine->addWidget(Progression);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bas->addWidget(BtnFermer);
    racine->addLayout(bas);

    // Each target gets its own menu. The lambdas capture the chart pointers that were just
    // assigned, so the menus must be built after the views exist.
    menu(ChartPatients, [this] { CopieGraphique(ChartPatients); }, [this] { ImprimeGraphique(ChartPatients); });
    menu(ChartJournee, [this] { CopieGraphique(ChartJournee); }, [this] { ImprimeGraphique(ChartJournee); });
    menu(Grille, [this] { CopieGrille(); }, [this] { ImprimeGrille(); });

    // "Calculer" runs Calculer through ui::execute, as the menu actions do.
    connect(BtnCalcul, &QPushButton::clicked, this, [this] { ui::execute([this] { Calculer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(980, 640);
}

TFstat::~TFstat() = default;

QMenu *TFstat::menu(QWidget *cible, std::function<void()> copier, std::function<void()> imprimer)
{
    // The menu is a child of its target, so it is deleted with it. Grille must already be set for
    // the name test to tell the grid from a pie.
    auto *m = new QMenu(cible);
    m->setObjectName(cible == Grille ? QStringLiteral("PopupGrille") : QStringLiteral("PopupGraphique"));
    connect(m->addAction(QStringLiteral("Copier")), &QAction::triggered, this,
            [copier] { ui::execute(copier); });
    connect(m->addAction(QStringLiteral("Imprimer")), &QAction::triggered, this,
            [imprimer] { ui::execute(imprimer); });
    cible->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is local to the target. It is mapped to screen coordinates before the
    // popup opens.
    connect(cible, &QWidget::customContextMenuRequested, m,
            [m, cible](const QPoint &p) { m->popup(cible->mapToGlobal(p)); });
    return m;
}

// This is the date field's text as displayed (dd/MM/yyyy), which is the form the printed heading
// uses.
QString TFstat::jourAffiche() const { return JvDate->text(); }

void TFstat::Calculer()
{
    Progression->show();
    // A range of 0 to 0 puts the bar in its busy state, since the computation reports no progress.
    Progression->setRange(0, 0);
    m_stat = CalculeStatistiques(m_dm.ADOConnection1, rtl::fromDate(JvDate->date()));
    const TextesStatistiques t = TextesStat(m_stat);
    LNbPatients->setText(t.patients);
    LNbLignes->setText(t.lignes);
    LMoyenneLignes->setText(t.moyenneLignes);
    LEnPilulier->setText(t.enPilulier);
    LMoyennePilulier->setText(t.moyennePilulier);
    LHorsPilulier->setText(t.horsPilulier);
    LAuBesoin->setText(t.auBesoin);

    // The drug list is sorted as a copy, so m_stat keeps its own order.
    std::vector<StatMedicament> medicaments = m_stat.medicaments;
    TriStatMedicaments(medicaments);
    m_grille = GrilleMedicaments(medicaments, m_dib);
    // Setting the row count to zero first drops the previous run's items before the new rows are
    // sized.
    Grille->setRowCount(0);
    Grille->setRowCount(int(m_grille.size()));
    for (int i = 0; i < int(m_grille.size()); ++i) {
        Grille->setItem(i, 0, new QTableWidgetItem(m_grille[size_t(i)].libelle));
        auto *nb = new QTableWidgetItem(QString::number(m_grille[size_t(i)].lignes));
        nb->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grille->setItem(i, 1, nb);
    }
    // The day's pie names each slice on its marks. The patients' pie shows only percentages and
    // leaves the names to the legend.
    remplitCamembert(ChartJournee, PartsJournee(m_stat), true);
    remplitCamembert(ChartPatients, PartsPatients(m_stat), false);
    Progression->hide();
}

QImage TFstat::ImageGraphique(QChartView *vue, int largeur) const
{
    // Drawn at a size of its own, whatever the window shows now (or whether
    // its tab is shown at all): the chart laid out again at that size, its
    // scene painted, then put back.
    const QSize taille(largeur, largeur * 3 / 4);
    QChart *chart = vue->chart();
    const QRectF avant = chart->geometry();
    const QRectF cadre(QPointF(0, 0), QSizeF(taille));
    // Activating the layout makes the chart lay itself out at the new size before painting. The
    // same is done after the old geometry is restored, so the window goes back to its own size.
    chart->setGeometry(cadre);
    if (chart->layout())
        chart->layout()->activate();
    QImage image(taille, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The chart's area of the scene, at the temporary geometry, is drawn over the whole white
        // image.
        chart->scene()->render(&p, QRectF(image.rect()), cadre);
    }
    chart->setGeometry(avant);
    if (chart->layout())
        chart->layout()->activate();
    return image;
}

void TFstat::CopieGraphique(QChartView *vue)
{
    // The picture is copied at the default width of 900, so at 900×675.
    QApplication::clipboard()->setImage(ImageGraphique(vue));
}

void TFstat::CopieGrille()
{
    // The grid is copied with a header line first and a TAB between the columns, for example
    // "Médicament\tNb Presc." then "name\t12". Lines end with CR LF, including the last one.
    QStringList lignes{QStringLiteral("Médicament\tNb Presc.")};
    for (const LigneGrilleStat &l : m_grille)
        lignes << l.libelle + QLatin1Char('\t') + QString::number(l.lignes);
    QApplication::clipboard()->setText(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TFstat::ImprimeGraphique(QChartView *vue)
{
    // The pie's title becomes the page subtitle. Its picture is drawn at 1200×900, and the page
    // then scales it to 190 mm.
    TQRstatistique etat(resNom(m_dm), jourAffiche(), vue->chart()->title(), ImageGraphique(vue, 1200));
    OptionsImpression o;
    o.imprimante = Imprimantepardefaut;
    o.parent = this;
    ImprimeEtat(etat, o);
}

void TFstat::ImprimeGrille()
{
    // The page uses the rows of the last Calculer. Before any calculation the grid is empty, so
    // the page shows only its headings.
    TQRstatistique etat(resNom(m_dm), jourAffiche(), m_grille);
    OptionsImpression o;
    o.imprimante = Imprimantepardefaut;
    o.parent = this;
    ImprimeEtat(etat, o);
}

void OuvreStatistiques(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
{
    // The window lives on the stack, so it is destroyed when ui::ouvre returns.
    TFstat w(dm, dib, parent);
    ui::ouvre(w);
}
