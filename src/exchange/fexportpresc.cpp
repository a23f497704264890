/*
 * Dialog in which the user picks the export format, folder, file name, period and patients, then
 * runs ExportPresc. The constructor builds the widgets and fills the format, folder and name from
 * T_MISC. The patient list is loaded on first show, and the frame calls ChargerPatient through its
 * charge hook. Exporter saves the settings, reads them back with the period through
 * ExportPresc::Parametres, checks them, and calls Exporte with a progress bar. Closing the dialog
 * in any way saves the settings again.
 */
#include "exchange/fexportpresc.h"

#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"
#include "print/common/cadreperiode.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

TFexportPresc::TFexportPresc(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete,
                             const QVariantMap &parametres, QWidget *parent)
    : QDialog(parent), travail(dm, dib), liste(dm.ADOConnection1, CaptionsTrier, OrdresTri), m_dm(dm),
      m_requete(requete)
{
    setObjectName(QStringLiteral("TFexportPresc"));
    setWindowTitle(QStringLiteral("Export des données"));
    liste.ParametresRequete = parametres;
    // Tri of -1 selects none of the frame's orders, so ChargerPatient keeps the request's own
    // order.
    liste.Tri = -1;

    BExporter = new QPushButton(QStringLiteral("&Exporter"), this);
    BExporter->setObjectName(QStringLiteral("BExporter"));
    BFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BFermer->setObjectName(QStringLiteral("BFermer"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(EnteteFenetre(QStringLiteral("Export des données"), {BExporter, BFermer}));

    auto *haut = new QHBoxLayout;
    auto *format = new QGroupBox(QStringLiteral("Format de l'exportation"), this);
    auto *vf = new QVBoxLayout(format);
    RGTypeExport = new QButtonGroup(this);
    RobotSynMed = new QRadioButton(QStringLiteral("Robot SynMED"), format);
    Velmaquorin = new QRadioButton(QStringLiteral("Velmaquorin"), format);
    // Button ids 0 and 1 are the TYPEEXPORT values, so the stored setting maps straight to a
    // button and back in Enregistre.
    RGTypeExport->addButton(RobotSynMed, 0);
    RGTypeExport->addButton(Velmaquorin, 1);
    vf->addWidget(RobotSynMed);
    vf->addWidget(Velmaquorin);
    haut->addWidget(format);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Emplacement du fichier d'exportation :"), this), 0, 0, 1, 3);
    DBDossier = new QLineEdit(this);
    DBDossier->setMaxLength(100);
    BDossier = new QToolButton(this);
    BDossier->setText(QStringLiteral("..."));
    g->addWidget(DBDossier, 1, 0, 1, 2);
    g->addWidget(BDossier, 1, 2);
    auto *lnom = new QLabel(QStringLiteral("&Nom du fichier à exporter :"), this);
    DBNom = new QLineEdit(this);
    DBNom->setMaxLength(50);
    lnom->setBuddy(DBNom);
    g->addWidget(lnom, 2, 0, 1, 3);
    g->addWidget(DBNom, 3, 0, 1, 2);
    haut->addLayout(g, 1);
    v->addLayout(haut);

    auto *periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Période d'exportation :"), this));
    DateDebut = new ui::ChampDate(this, ui::ChampDate::Obligatoire);
    DateFin = new ui::ChampDate(this, ui::ChampDate::Obligatoire);
    periode->addWidget(DateDebut);
    periode->addWidget(new QLabel(QStringLiteral("au :"), this));
    periode->addWidget(DateFin);
    Plus7 = new QPushButton(QStringLiteral("+7"), this);
    Plus14 = new QPushButton(QStringLiteral("+14"), this);
    Plus21 = new QPushButton(QStringLiteral("+21"), this);
    Plus28 = new QPushButton(QStringLiteral("+28"), this);
    const std::pair<QPushButton *, int> plus[] = {{Plus7, 7}, {Plus14, 14}, {Plus21, 21}, {Plus28, 28}};
    for (const auto &[b, jours] : plus) {
        b->setMaximumWidth(48);
        periode->addWidget(b);
        // The bound value is copied into n because a structured binding cannot be captured by a
        // lambda before C++20.
        const int n = jours;
        connect(b, &QPushButton::clicked, this, [this, n] { Periode(n); });
    }
    periode->addStretch(1);
    v->addLayout(periode);

    cadre = new CadreListePatients(liste, this);
    // Two orders only: the alphabet and the room; none chosen keeps the main list's.
    while (cadre->ComboTri->count() > 2)
        cadre->ComboTri->removeItem(cadre->ComboTri->count() - 1);
    cadre->ComboTri->setPlaceholderText(QStringLiteral("Ordre de la liste principale"));
    // Index -1 shows the placeholder and matches the Tri of -1 set above.
    cadre->ComboTri->setCurrentIndex(-1);
    cadre->charge = [this] { ChargerPatient(); };
    // The filter is put on the viewport so that its resizes reach eventFilter.
    cadre->CBListe->viewport()->installEventFilter(this);
    v->addWidget(cadre, 1);

    Barre = new QProgressBar(this);
    Barre->setVisible(false);
    v->addWidget(Barre);

    const QDate aujourdhui = rtl::toDate(rtl::Date());
    DateDebut->setDate(aujourdhui);
    // The default period is seven days with today included, the same span the +7 button gives.
    DateFin->setDate(aujourdhui.addDays(6));

    // The dossier's settings.
    db::Dataset q(&m_dm.ADOConnection1);
    q.setSql(QStringLiteral("select TYPEEXPORT, DOSSIEREXPORT, NOMEXPORT from T_MISC"));
    q.Open();
    q.First();
    if (!q.Eof()) {
        const int type = q.FieldByName(QStringLiteral("TYPEEXPORT")).asInteger();
        // A TYPEEXPORT with no matching button leaves both buttons unchecked.
        if (QAbstractButton *b = RGTypeExport->button(type))
            b->setChecked(true);
        DBDossier->setText(q.FieldByName(QStringLiteral("DOSSIEREXPORT")).asString());
        DBNom->setText(q.FieldByName(QStringLiteral("NOMEXPORT")).asString());
    }
    q.Close();

    connect(BDossier, &QToolButton::clicked, this, [this] { ui::execute([this] { ChoisitDossier(); }); });
    connect(BExporter, &QPushButton::clicked, this, [this] { Exporter(); });
    connect(BFermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 640);
}

void TFexportPresc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_charge keeps the list from being reloaded each time the dialog is shown again.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { cadre->ChargerPatient(); });
    }
}

bool TFexportPresc::eventFilter(QObject *o, QEvent *e)
{
    // Three columns, whatever the width the list is given.
    if (o == cadre->CBListe->viewport() && e->type() == QEvent::Resize)
        cadre->placeColonnes(0);
    return QDialog::eventFilter(o, e);
}

void TFexportPresc::ChargerPatient()
{
    // The ticks follow their patients from one order to the other.
    std::set<int> coches;
    // Ticks are saved by patient number because a reload in another order can move a patient to
    // another row.
    for (const PatientCoche &p : liste.patientsCoches())
        coches.insert(p.first);
    const bool avant = liste.count() > 0;
    // When a sort is chosen in the frame, the request's "order by" lines are dropped so they
    // cannot override it. Lines are tested after trimming and regardless of case.
    if (liste.Tri < 0) {
        liste.RequeteDeBase = m_requete;
    } else {
        liste.RequeteDeBase.clear();
        for (const QString &l : m_requete)
            if (!l.trimmed().startsWith(QLatin1String("order by"), Qt::CaseInsensitive))
                liste.RequeteDeBase << l;
    }
    liste.Charger();
    // On the first load there are no earlier ticks, so whatever Charger sets is kept. On later
    // loads a patient is ticked only if he was ticked before.
    if (avant)
        for (size_t i = 0; i < liste.Numeros.size(); ++i)
            liste.Coches[i] = coches.count(liste.Numeros[i]) > 0;
}

void TFexportPresc::Periode(int jours)
{
    // For example, +7 from a Monday sets the Sunday: jours days, counting the first.
    DateFin->setDate(DateDebut->date().addDays(jours - 1));
}

void TFexportPresc::ChoisitDossier()
{
    const std::optional<QString> d =
        ui::fileDialogs().chooseFolder(QStringLiteral("Emplacement du fichier d'exportation"), DBDossier->text());
    if (d)
        DBDossier->setText(*d);
}

void TFexportPresc::Enregistre()
{
    // A format the window does not offer checks no button: the dossier keeps it.
    if (RGTypeExport->checkedId() < 0)
        m_dm.ADOConnection1.exec(QStringLiteral("update T_MISC set DOSSIEREXPORT = ?, NOMEXPORT = ?"),
                                 {DBDossier->text(), DBNom->text()});
    else
        m_dm.ADOConnection1.exec(QStringLiteral("update T_MISC set TYPEEXPORT = ?, DOSSIEREXPORT = ?, NOMEXPORT = ?"),
                                 {RGTypeExport->checkedId(), DBDossier->text(), DBNom->text()});
    if (m_dm.ADOmisc.Active())
        m_dm.ADOmisc.Refresh();
}

void TFexportPresc::Exporter()
{
    bool ferme = false;
    ui::execute([&] {
        // The dates are read before saving, and the settings are saved even when they then prove
        // incomplete.
        const QDate debut = DateDebut->dateSaisie(), fin = DateFin->dateSaisie();
        Enregistre();
        const ParametresExport p = travail.Parametres(rtl::fromDate(debut), rtl::fromDate(fin));
        // Incomplete settings and an empty selection both leave the dialog open; only incomplete
        // settings are reported.
        if (!p.complets()) {
            ui::prompts().error(kErreurParametrage);
            return;
        }
        const std::vector<PatientCoche> patients = liste.patientsCoches();
        if (patients.empty())
            return;
        // From here on the dialog closes, even for an unknown format, which exports nothing.
        ferme = true;
        if (!p.formatConnu())
            return;
        Barre->setRange(0, int(patients.size()));
        Barre->setValue(0);
        Barre->setVisible(true);
        travail.Progression = [this](int fait) {
            Barre->setValue(fait);
            // repaint paints at once, since Exporte runs without returning to the event loop.
            Barre->repaint();
        };
        // The destructor hides the bar when the lambda is left, whether by return or by exception.
        struct Cache {
            QProgressBar *b;
            ~Cache() { b->setVisible(false); }
        } cache{Barre};
        travail.Exporte(p, patients);
    });
    // Every export closes the window, a failed one too.
    if (ferme)
        accept();
}

void TFexportPresc::done(int resultat)
{
    // This runs on every close, accept or reject, so the folder, name and format typed are kept
    // even without an export.
    ui::execute([this] { Enregistre(); });
    QDialog::done(resultat);
}

void OuvreExportation(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete, const QVariantMap &parametres,
                      QWidget *parent)
{
    // The dialog lives on the stack for as long as ui::ouvre shows it.
    TFexportPresc w(dm, dib, requete, parametres, parent);
    ui::ouvre(w);
}
