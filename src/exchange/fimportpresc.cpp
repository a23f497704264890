/*
 * Builds and runs the prescription import window. The constructor lays out a coloured top bar with
 * "Fermer", one tab with a radio button per entry of FormatsImport() (the button id is the
 * format's position), the folder line, the option boxes and the two buttons, and a disabled
 * progress line, then fills them from the workstation settings and the dossier's ADOmisc row.
 * Options() reads the controls back into an OptionsImport; Button1Click asks the import for a
 * request, runs it, reports the result and accepts. Progres is the import's progress callback.
 * Every close except one during an import goes through done(), which saves the controls with
 * Enregistre.
 */
#include "exchange/fimportpresc.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "exchange/formats.h"
#include "exchange/fvoirxml.h"
#include "platform/db/dataset.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFimportPresc::TFimportPresc(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_import(dm, dib)
{
    setObjectName(QStringLiteral("FimportPresc"));
    setWindowTitle(QStringLiteral("Importation de prescriptions"));
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    // Top bar: what the transfer or the folder scan is reading, and "Fermer".
    auto *bandeau = new QFrame(this);
    bandeau->setObjectName(QStringLiteral("Bandeau"));
    bandeau->setAutoFillBackground(true);
    QPalette pb = bandeau->palette();
    pb.setColor(QPalette::Window, QColor(0x2B, 0x57, 0x9A));
    pb.setColor(QPalette::WindowText, Qt::white);
    bandeau->setPalette(pb);
    auto *haut = new QHBoxLayout(bandeau);
    haut->setContentsMargins(10, 6, 10, 6);
    auto etiquette = [&](const QString &nom) {
        auto *l = new QLabel(bandeau);
        l->setObjectName(nom);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    Lnomfichier = etiquette(QStringLiteral("Lnomfichier"));
    Label1 = etiquette(QStringLiteral("Label1"));
    haut->addWidget(Lnomfichier);
    haut->addWidget(Label1, 1);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), bandeau);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    haut->addWidget(BtnFermer);
    principal->addWidget(bandeau);

    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    auto *page = new QWidget(Onglets);
    page->setObjectName(QStringLiteral("TabPrescriptions"));
    Onglets->addTab(page, QStringLiteral("Prescriptions"));
    auto *corps = new QVBoxLayout(page);

    RGFormat = new QGroupBox(QStringLiteral("Format de l'importation"), page);
    RGFormat->setObjectName(QStringLiteral("RGFormat"));
    auto *grille = new QGridLayout(RGFormat);
    Formats = new QButtonGroup(this);
    const std::vector<FormatImport> &formats = FormatsImport();
    // Rows needed for three columns, rounded up: with the 19 formats, (19 + 2) / 3 = 7 rows.
    const int lignes = (int(formats.size()) + 2) / 3;   // three columns, filled one after the other
    for (int i = 0; i < int(formats.size()); ++i) {
        auto *r = new QRadioButton(formats[size_t(i)].libelle, RGFormat);
        r->setObjectName(QStringLiteral("Format%1").arg(i));
        Formats->addButton(r, i);
        // Fills column by column: formats 0–6 go in the first column, 7–13 in the second and 14–18
        // in the third; for example i = 8 gives row 1, column 1.
        grille->addWidget(r, i % lignes, i / lignes);
    }
    corps->addWidget(RGFormat);

    DBCheckTransfert = new QCheckBox(QStringLiteral("Utiliser au préalable les paramétres du transfert"), page);
    DBCheckTransfert->setObjectName(QStringLiteral("DBCheckTransfert"));
    corps->addWidget(DBCheckTransfert);

    corps->addWidget(new QLabel(QStringLiteral("Dossier par défaut de recherche des fichiers :"), page));
    auto *ligneDossier = new QHBoxLayout;
    AdvDir = new QLineEdit(page);
    AdvDir->setObjectName(QStringLiteral("AdvDir"));
    BtnDossier = new QToolButton(page);
    BtnDossier->setObjectName(QStringLiteral("BtnDossier"));
    BtnDossier->setText(QStringLiteral("..."));
    ligneDossier->addWidget(AdvDir, 1);
    ligneDossier->addWidget(BtnDossier);
    corps->addLayout(ligneDossier);

    auto coche = [&](const QString &texte, const QString &nom) {
        auto *c = new QCheckBox(texte, page);
        c->setObjectName(nom);
        corps->addWidget(c);
        return c;
    };
    CBremplacer = coche(QStringLiteral("Remplacer les saisies en cours (Sinon Mise à jour)"), QStringLiteral("CBremplacer"));
    CBsupprfichier =
        coche(QStringLiteral("Supprimer les fichiers correctement importés"), QStringLiteral("CBsupprfichier"));
    CbHP = coche(QStringLiteral("Automatiser les hors piluliers"), QStringLiteral("CbHP"));

    auto *boutons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("&Importer"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Voir XML"), page);
    Button3->setObjectName(QStringLiteral("Button3"));
    boutons->addStretch(1);
    boutons->addWidget(Button1);
    boutons->addWidget(Button3);
    corps->addLayout(boutons);
    principal->addWidget(Onglets, 1);

    Enom = new QLineEdit(this);
    Enom->setObjectName(QStringLiteral("Enom"));
    Enom->setEnabled(false);
    principal->addWidget(Enom);

    // FormCreate: the settings choose over the window's own state.
    if (QAbstractButton *b = Formats->button(ImportDefaut))
        b->setChecked(true);
    // The controls take the setting globals, so LitPreferences must already have run;
    // OuvreImportation calls it before building the window.
    AdvDir->setText(DossierParDefautImport);
    Onglets->setCurrentWidget(page);
    CBremplacer->setChecked(RemplacerSaisiesEnCours);
    CBsupprfichier->setChecked(Supprimerfichiersimportes);
    CbHP->setChecked(AutomatiserHP);
    // The transfer switch is read only when ADOmisc is open and has a row; otherwise it stays
    // unchecked.
    if (m_dm.ADOmisc.Active() && !m_dm.ADOmisc.IsEmpty())
        DBCheckTransfert->setChecked(m_dm.ADOmisc.FieldByName(QStringLiteral("TRANSFERTPREALABLE")).asBoolean());

    // Each progress text the import reports goes to Progres, which greys the buttons and throttles
    // the repaint.
    m_import.Progression = [this](const QString &texte) { Progres(texte); };
    connect(Button1, &QPushButton::clicked, this, &TFimportPresc::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFimportPresc::Button3Click);
    // reject() goes through done(), so closing with "Fermer" also saves the options, and is
    // refused while an import runs.
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    // A cancelled folder dialog returns nothing and leaves the folder line as it was.
    connect(BtnDossier, &QToolButton::clicked, this, [this] {
        if (const auto d = ui::fileDialogs().chooseFolder(QStringLiteral("Dossier par défaut de recherche des fichiers"),
                                                          AdvDir->text()))
            AdvDir->setText(*d);
    });
}

OptionsImport TFimportPresc::Options() const
{
    OptionsImport o;
    // checkedId() is -1 when no radio is checked, for example when ImportDefaut matches none of
    // the 19 buttons.
    o.format = Formats->checkedId();
    o.dossier = AdvDir->text();
    o.remplacer = CBremplacer->isChecked();
    o.supprimerFichiers = CBsupprfichier->isChecked();
    o.automatiserHP = CbHP->isChecked();
    o.transfertPrealable = DBCheckTransfert->isChecked();
    return o;
}

void TFimportPresc::Progres(const QString &texte)
{
    // The first step of the reading: the window is busy until it closes.
    if (Button1->isEnabled()) {
        Button1->setEnabled(false);
        Button3->setEnabled(false);
        // Invalidating the timer makes the first text of a run paint at once.
        m_repeint.invalidate();
    }
    // Painted a few times a second, not at every line.
    if (!m_repeint.isValid() || m_repeint.elapsed() >= 100) {
        // Only texts at least 100 ms apart are shown: with calls at 0, 40, 90 and 130 ms, the
        // texts of 0 and 130 ms are painted and the other two are dropped.
        Enom->setText(texte);
        // Repaints the window without taking clicks or keys, so the buttons cannot be used
        // mid-run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_repeint.start();
    }
}

void TFimportPresc::Button1Click()
{
    // The questions and the file dialog come first, under the normal cursor;
    // the import runs under the wait cursor; its end is told once it is back.
    // The transfer's progress greys the buttons as the import's does: unless
    // the window closes, they come back on every way out (a question answered
    // no, a dialog cancelled, no file, a failure).
    auto retablit = qScopeGuard([this] {
        // The guard runs when Button1Click returns by any path unless it was dismissed.
        Button1->setEnabled(true);
        Button3->setEnabled(true);
        Enom->clear();
    });
    const std::optional<DemandeImport> demande = m_import.Demande(Options());
    if (!demande)
        return;
    BilanImportation bilan;
    // While this flag is set, done() returns early, so the window cannot close during the run.
    m_enCours = true;
    // fait is false when the run failed inside ui::execute; the guard then turns the buttons back
    // on.
    const bool fait = ui::execute([&] { bilan = m_import.Lance(*demande); });
    // Cleared before accept() below, because done() ignores every close while it is set.
    m_enCours = false;
    if (fait) {
        // On success the buttons stay greyed because the window is about to close.
        retablit.dismiss();
        Importation::AnnonceBilan(bilan);
        accept();
    }
}

void TFimportPresc::Button3Click()
{
    // Entry 2 puts the XML filter first in the dialog.
    const auto fichier = ui::fileDialogs().openFile(kTitreDialogue, AdvDir->text(), FiltreDialogue(2));
    if (!fichier)
        return;
    TFvoirXML voir(this);
    // Charge fails when the file cannot be opened or fully read.
    if (!voir.Charge(*fichier)) {
        ui::prompts().beep();
        ui::prompts().warning(QStringLiteral("Le fichier est occupé ou illisible"));
        return;
    }
    ui::ouvre(voir);
}

void TFimportPresc::Enregistre()
{
    // Writes the controls into the setting globals, then saves them to the workstation settings in
    // one call.
    ImportDefaut = Formats->checkedId();
    DossierParDefautImport = AdvDir->text();
    RemplacerSaisiesEnCours = CBremplacer->isChecked();
    Supprimerfichiersimportes = CBsupprfichier->isChecked();
    AutomatiserHP = CbHP->isChecked();
    EcritPreferences(m_dm.Reglages);
    // The dossier write runs under ui::execute; with no open or non-empty ADOmisc row nothing is
    // written.
    ui::execute([this] {
        db::Dataset &misc = m_dm.ADOmisc;
        if (!misc.Active() || misc.IsEmpty())
            return;
        misc.Edit();
        try {
            misc.FieldByName(QStringLiteral("TRANSFERTPREALABLE")).setValue(DBCheckTransfert->isChecked());
            misc.Post();
        } catch (...) {
            // Cancel leaves the dataset out of edit mode before the error is rethrown to
            // ui::execute.
            misc.Cancel();
            throw;
        }
    });
}

void TFimportPresc::done(int resultat)
{
    // No close while an import writes; any other close keeps the options.
    if (m_enCours)
        return;
    Enregistre();
    QDialog::done(resultat);
}

void OuvreImportation(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent)
{
    // Without the modify right there is only a beep: no settings are read and no window opens.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // Reloads the settings before the window's constructor copies them into its controls.
    LitPreferences(dm.Reglages);
    TFimportPresc fenetre(dm, dib, parent);
    ui::ouvre(fenetre);
}
