/*
 * Edits one row of the adherence study, the dataset given to the constructor, in a dialog with a
 * header and one tab per phase. Charge copies the row's fields into the widgets, and edits stay in
 * the widgets until Ecrit copies them back. Valide calls Ecrit after checking the patient and both
 * dates, and Imprime calls it before each printout. Choosing the patient and entering a test write
 * to the row at once. The slots are connected only after Charge, so loading fires none of them.
 */
#include "studies/detetude.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/ui/champdate.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/opener.h"
#include "platform/ui/prompts.h"
#include "studies/cadresetude.h"
#include "studies/etude.h"
#include "studies/listeetude.h"
#include "studies/testevaluation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shown instead of printing when no print hook has been installed in etude::Crochets.
const QString PasDisponible = QStringLiteral("Cette fonction n'est pas encore disponible.");
// The information sheet that NoteInformation opens, looked up under this name in the program
// folder RepApplication.
const QString NoteInfo = QStringLiteral("PDA-noteinfo.pdf");

// A bold, word-wrapped heading at the top of each phase tab. The label is parented, so the tab
// owns it.
QLabel *bandeau(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #1F3F7F; padding: 4px;"));
    return l;
}

// The list starts with no item selected, so a question never answered stays empty and valeurListe
// writes it as null.
QComboBox *liste(QWidget *parent, const QString &nom, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nom);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

// Counters for the phase 1 figures. QSpinBox clamps any value set outside 0 to 99999, so a stored
// count beyond that range shows as the nearest bound, and Ecrit then writes that bound back.
QSpinBox *compteur(QWidget *parent, const QString &nom)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(nom);
    s->setRange(0, 99999);
    return s;
}

/// A list storing 1, 2, 3: index = value - 1, nothing for another value.
void chargeListe(QComboBox *c, int valeur) { c->setCurrentIndex(valeur >= 1 && valeur <= 3 ? valeur - 1 : -1); }
// The inverse of chargeListe. Index 0 gives 1, so "Ne sait pas" at index 2 is stored as 3, and no
// selection gives a null value.
QVariant valeurListe(const QComboBox *c) { return c->currentIndex() < 0 ? QVariant() : QVariant(c->currentIndex() + 1); }

} // namespace

TFdetEtude::TFdetEtude(TDatamodule1 &dm, db::Dataset &etude, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_etude(etude)
{
    setObjectName(QStringLiteral("TFdetEtude"));
    setWindowTitle(QStringLiteral("Etude"));

    // Head.
    auto *tete = new QHBoxLayout;
    tete->addWidget(new QLabel(QStringLiteral("Nom du patient :"), this));
    ENomPatient = new QLineEdit(this);
    ENomPatient->setObjectName(QStringLiteral("ENomPatient"));
    ENomPatient->setReadOnly(true);
    ENomPatient->setMinimumWidth(380);
    tete->addWidget(ENomPatient, 1);
    tete->addWidget(new QLabel(QStringLiteral("N° :"), this));
    ENoPatient = new QLineEdit(this);
    ENoPatient->setObjectName(QStringLiteral("ENoPatient"));
    ENoPatient->setReadOnly(true);
    ENoPatient->setMaximumWidth(70);
    tete->addWidget(ENoPatient);
    BtnChoisir = new QPushButton(QStringLiteral("Choisir le patient"), this);
    BtnChoisir->setObjectName(QStringLiteral("BtnChoisir"));
    tete->addWidget(BtnChoisir);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer ..."), this);
    BtnImprimer->setObjectName(QStringLiteral("BtnImprimer"));
    MenuImprimer = new QMenu(BtnImprimer);
    // Adds a menu entry that prints one document through Imprime, passing the enum as an int. The
    // action is returned so that a single entry can be altered afterwards.
    auto item = [this](const QString &texte, etude::DocumentEtude d) {
        QAction *a = MenuImprimer->addAction(texte, this, [this, d] { Imprime(int(d)); });
        return a;
    };
    item(QStringLiteral("Questionnaire Phase 1 -phase 3"), etude::DocumentEtude::QuestionnaireDebut);
    item(QStringLiteral("Consentement éclairé"), etude::DocumentEtude::Consentement);
    item(QStringLiteral("Courrier médecin PDA"), etude::DocumentEtude::CourrierMedecin);
    // The nurse letter keeps its action but is hidden, so the menu offers four documents.
    item(QStringLiteral("Courrier Infirmière"), etude::DocumentEtude::CourrierInfirmiere)->setVisible(false);
    item(QStringLiteral("Questionnaire fin de phase 3"), etude::DocumentEtude::QuestionnaireFin);
    BtnImprimer->setMenu(MenuImprimer);
    tete->addWidget(BtnImprimer);
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BtnAnnuler->setObjectName(QStringLiteral("BtnAnnuler"));
    tete->addWidget(BtnOk);
    tete->addWidget(BtnAnnuler);

    Onglets = new QTabWidget(this);

    // Phase 1.
    auto *p1 = new QWidget(Onglets);
    auto *l1 = new QVBoxLayout(p1);
    l1->addWidget(bandeau(QStringLiteral("Evaluer l'éligibilié et le niveau d'observance du patient sur 6 mois "
                                         "d'historique"),
                          p1));
    auto *dates1 = new QHBoxLayout;
    dates1->addWidget(new QLabel(QStringLiteral("Date exacte de début de la phase 1 :"), p1));
    // The phase 1 start date box. Charge and Ecrit go through etude::EcritDate and etude::LitDate,
    // and Valide refuses to close while its valide() is false.
    DateP1 = etude::BoiteDate(p1, QStringLiteral("DateP1"));
    dates1->addWidget(DateP1);
    dates1->addWidget(new QLabel(QStringLiteral("( Environ 6 mois avant le début de la phase 3)"), p1));
    dates1->addStretch();
    l1->addLayout(dates1);
    auto *eligibilite = new QGroupBox(QStringLiteral("Eligibilité"), p1);
    auto *le = new QVBoxLayout(eligibilite);
    auto coche = [](QWidget *parent, const QString &texte, const QString &nom) {
        auto *c = new QCheckBox(texte, parent);
        c->setObjectName(nom);
        return c;
    };
    CB75 = coche(eligibilite, QStringLiteral("Patient de plus de 75 ans"), QStringLiteral("CB75"));
    CBChronique = coche(eligibilite,
                        QStringLiteral("pathologie chronique avec ordonnance complexe de 5 médicaments et +"),
                        QStringLiteral("CBChronique"));
    CBCognitif = coche(eligibilite, QStringLiteral("Sans déficience cognitive notoire "), QStringLiteral("CBCognitif"));
    CBDomicile = coche(eligibilite, QStringLiteral("Patient vivant à son domicile et mobile"),
                       QStringLiteral("CBDomicile"));
    CBObservant = coche(eligibilite, QStringLiteral("Non observant et/ou non stabilisé ( cf.test d'évaluation)"),
                        QStringLiteral("CBObservant"));
    for (QCheckBox *c : {CB75, CBChronique, CBCognitif, CBDomicile, CBObservant})
        le->addWidget(c);
    l1->addWidget(eligibilite);
    auto *test1 = new QHBoxLayout;
    test1->addWidget(new QLabel(QStringLiteral("Test Evaluation au début de l'étude - Score :"), p1));
    LScore1 = new QLabel(p1);
    LScore1->setObjectName(QStringLiteral("LScore1"));
    LScore1->setMinimumWidth(40);
    test1->addWidget(LScore1);
    auto *btnTest1 = new QPushButton(QStringLiteral("Saisie du test"), p1);
    btnTest1->setObjectName(QStringLiteral("BtnTest1"));
    connect(btnTest1, &QPushButton::clicked, this, [this] { SaisieTest(1); });
    test1->addWidget(btnTest1);
    test1->addStretch();
    l1->addLayout(test1);
    auto *infos = new QGroupBox(QStringLiteral("Informations sur les 6 mois de la phase 1"), p1);
    auto *fi = new QFormLayout(infos);
    EHospit = compteur(infos, QStringLiteral("EHospit"));
    EMedecin = compteur(infos, QStringLiteral("EMedecin"));
    EIndesirable = compteur(infos, QStringLiteral("EIndesirable"));
    fi->addRow(QStringLiteral("Nombre de jours d'hospitalisation  :"), EHospit);
    fi->addRow(QStringLiteral("Nombre d'appels à un médecin :"), EMedecin);
    fi->addRow(QStringLiteral("Nombre d'effets indésirables :"), EIndesirable);
    auto *aPrendre = new QHBoxLayout;
    EAPrendre = new QLineEdit(infos);
    EAPrendre->setObjectName(QStringLiteral("EAPrendre"));
    EAPrendre->setToolTip(QStringLiteral("Calcul automatique entre le debut de la phase 1 et la veille du début de "
                                         "la phase 3"));
    aPrendre->addWidget(EAPrendre);
    auto *btnAuto = new QPushButton(QStringLiteral("Automatique"), infos);
    btnAuto->setObjectName(QStringLiteral("BtnAutomatique"));
    // Fills the count of medicines to take from the patient's treatment lines; see
    // CalculeAPrendre.
    connect(btnAuto, &QPushButton::clicked, this, &TFdetEtude::CalculeAPrendre);
    aPrendre->addWidget(btnAuto);
    fi->addRow(QStringLiteral("Nombre de médicaments à prendre :"), aPrendre);
    auto *pris = new QHBoxLayout;
    EPris = new QLineEdit(infos);
    EPris->setObjectName(QStringLiteral("EPris"));
    pris->addWidget(EPris);
    // Shows the intake rate and its colour as set by AfficheTaux. It keeps "0 %" until either
    // count has text.
    LTaux = new QLabel(QStringLiteral("0 %"), infos);
    LTaux->setObjectName(QStringLiteral("LTaux"));
    LTaux->setMinimumWidth(180);
    pris->addWidget(LTaux);
    fi->addRow(QStringLiteral("Nombre de médicaments pris :"), pris);
    CBP1Idel = coche(infos, QStringLiteral("Suivi par IDEL en phase 1"), QStringLiteral("CBP1Idel"));
    fi->addRow(CBP1Idel);
    CBP1Q1 = liste(infos, QStringLiteral("CBP1Q1"),
                   {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Ne sait pas")});
    fi->addRow(QStringLiteral("Le patient pense t-il bien prendre ses médicaments en phase 1 :"), CBP1Q1);
    l1->addWidget(infos);
    auto *note = new QPushButton(QStringLiteral("Impression Courrier information patient"), p1);
    note->setObjectName(QStringLiteral("BtnNoteInfo"));
    connect(note, &QPushButton::clicked, this, &TFdetEtude::NoteInformation);
    l1->addWidget(note, 0, Qt::AlignLeft);
    l1->addStretch();
    Onglets->addTab(p1, QStringLiteral("Phase 1"));

    // Phase 2.
    auto *p2 = new QWidget(Onglets);
    auto *l2 = new QVBoxLayout(p2);
    l2->addWidget(bandeau(QStringLiteral("Transition et organisation du début d'étude. Pré inclusion"), p2));
    l2->addWidget(new QLabel(QStringLiteral("Déterminer avec le patient  une date de début d'entrée dans l'étude"), p2));
    l2->addWidget(new QLabel(QStringLiteral("Prévenir le médecin de la participation de son patient à l'étude"), p2));
    // Flat buttons styled as links. They print a document exactly as the menu entries do, through
    // Imprime.
    auto lien = [this, p2](const QString &texte, const QString &nom, etude::DocumentEtude d) {
        auto *b = new QPushButton(texte, p2);
        b->setObjectName(nom);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; text-align: left;"));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, d] { Imprime(int(d)); });
        return b;
    };
    l2->addWidget(lien(QStringLiteral("- Imprimer le courrier au médecin PDA"), QStringLiteral("LienCourrierMedecin"),
                       etude::DocumentEtude::CourrierMedecin),
                  0, Qt::AlignLeft);
    l2->addWidget(lien(QStringLiteral("- Imprimer le consentement éclairé"), QStringLiteral("LienConsentement"),
                       etude::DocumentEtude::Consentement),
                  0, Qt::AlignLeft);
    l2->addStretch();
    Onglets->addTab(p2, QStringLiteral("Phase 2"));

    // Phase 3.
    auto *p3 = new QWidget(Onglets);
    auto *l3 = new QVBoxLayout(p3);
    l3->addWidget(bandeau(QStringLiteral("Début de l'étude qui durera 3 mois (12 semaines)"), p3));
    auto *dates3 = new QHBoxLayout;
    dates3->addWidget(new QLabel(QStringLiteral("Date exacte de début de la phase 3 :"), p3));
    // The phase 3 start date is held in DateP2 and stored in P2DATEDEBUT.
    DateP2 = etude::BoiteDate(p3, QStringLiteral("DateP2"));
    dates3->addWidget(DateP2);
    dates3->addWidget(new QLabel(QStringLiteral("qui durera"), p3));
    EDuree = new QSpinBox(p3);
    EDuree->setObjectName(QStringLiteral("EDuree"));
    // With this wide range, typed lengths outside the study's limits reach VerifieDuree instead of
    // being clamped. VerifieDuree then puts 16 back with a warning.
    EDuree->setRange(-999, 999);
    dates3->addWidget(EDuree);
    dates3->addWidget(new QLabel(QStringLiteral("semaines."), p3));
    dates3->addStretch();
    l3->addLayout(dates3);
    CBP2Idel = coche(p3, QStringLiteral("Suivi par IDEL en phase 3"), QStringLiteral("CBP2Idel"));
    l3->addWidget(CBP2Idel);
    auto *idel = new QHBoxLayout;
    idel->addWidget(new QLabel(QStringLiteral("Nom et n° ADELI de l'nfirmière :"), p3));
    ENomIdel = new QLineEdit(p3);
    ENomIdel->setObjectName(QStringLiteral("ENomIdel"));
    ENomIdel->setMaxLength(255);
    idel->addWidget(ENomIdel, 1);
    l3->addLayout(idel);
    l3->addStretch();
    Onglets->addTab(p3, QStringLiteral("Phase 3"));

    // Phase 4.
    auto *p4 = new QWidget(Onglets);
    auto *l4 = new QVBoxLayout(p4);
    l4->addWidget(bandeau(QStringLiteral("Sortie d'étude"), p4));
    auto *f4 = new QFormLayout;
    // Each of the three lists below stores its choice as 1 to 3 through valeurListe, in the order
    // of the items given here.
    const QStringList ouiNon = {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Neutre")};
    CBP2Q1 = liste(p4, QStringLiteral("CBP2Q1"), ouiNon);
    CBP2Q2 = liste(p4, QStringLiteral("CBP2Q2"), ouiNon);
    CBP2Q3 = liste(p4, QStringLiteral("CBP2Q3"),
                   {QStringLiteral("Satisfait"), QStringLiteral("Non satisfait"), QStringLiteral("Neutre")});
    f4->addRow(QStringLiteral("Vous sentez-vous plus sécurisé avec votre traitement en PDA  ?"), CBP2Q1);
    f4->addRow(QStringLiteral("Avez-vous l’impression de mieux prendre votre traitement ?"), CBP2Q2);
    f4->addRow(QStringLiteral("Satisfaction patient vis à vis de la PDA"), CBP2Q3);
    l4->addLayout(f4);
    l4->addWidget(new QLabel(QStringLiteral("Evaluer le niveau d'observance de fin d'étude du patient avec le "
                                            "questionnaire Morisky"),
                             p4));
    auto *test2 = new QHBoxLayout;
    test2->addWidget(new QLabel(QStringLiteral("Test évaluation à la fin de l'étude - Score :"), p4));
    LScore2 = new QLabel(p4);
    LScore2->setObjectName(QStringLiteral("LScore2"));
    LScore2->setMinimumWidth(40);
    test2->addWidget(LScore2);
    auto *btnTest2 = new QPushButton(QStringLiteral("Saisie du test"), p4);
    btnTest2->setObjectName(QStringLiteral("BtnTest2"));
    connect(btnTest2, &QPushButton::clicked, this, [this] { SaisieTest(2); });
    test2->addWidget(btnTest2);
    test2->addStretch();
    l4->addLayout(test2);
    auto *fin = new QLabel(QStringLiteral("A l'issue de l'étude, les patients souhaitant continuer à bénéficier de la "
                                          "PDA pourront demander à leur pharmacien le maintien de ce service contre "
                                          "rémunération"),
                           p4);
    fin->setWordWrap(true);
    l4->addWidget(fin);
    l4->addStretch();
    Onglets->addTab(p4, QStringLiteral("Phase 4"));

    auto *l = new QVBoxLayout(this);
    l->addLayout(tete);
    l->addWidget(Onglets, 1);

    // Loading runs once every widget exists and before the slots below are connected, so filling
    // the boxes triggers no rate or duration check.
    Charge();

    connect(BtnChoisir, &QPushButton::clicked, this, &TFdetEtude::ChoisirPatient);
    connect(BtnOk, &QPushButton::clicked, this, &TFdetEtude::Valide);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of text in either count recomputes the rate shown in LTaux.
    connect(EAPrendre, &QLineEdit::textChanged, this, &TFdetEtude::AfficheTaux);
    connect(EPris, &QLineEdit::textChanged, this, &TFdetEtude::AfficheTaux);
    // Leaving either date box also rechecks the duration, not only a change of the counter.
    connect(EDuree, &QSpinBox::valueChanged, this, &TFdetEtude::VerifieDuree);
    connect(DateP1, &QLineEdit::editingFinished, this, &TFdetEtude::VerifieDuree);
    connect(DateP2, &QLineEdit::editingFinished, this, &TFdetEtude::VerifieDuree);
    resize(1000, 640);
}

void TFdetEtude::Charge()
{
    // Each field is looked up by name on every call and read from the dataset's current row.
    auto f = [this](const char *nom) { return m_etude.FieldByName(QLatin1String(nom)); };
    ENomPatient->setText(f("NOMPATIENT").asString());
    // A patient never chosen shows an empty number box.
    ENoPatient->setText(f("NOPATIENT").isNull() ? QString() : f("NOPATIENT").asString());
    etude::EcritDate(DateP1, f("P1DATEDEBUT").asDateTime());
    etude::EcritDate(DateP2, f("P2DATEDEBUT").asDateTime());
    CB75->setChecked(f("P175").asBoolean());
    CBChronique->setChecked(f("P1CHRONIQUE").asBoolean());
    CBCognitif->setChecked(f("P1COGNITIF").asBoolean());
    CBDomicile->setChecked(f("P1DOMICILE").asBoolean());
    CBObservant->setChecked(f("P1OBSERVANT").asBoolean());
    CBP1Idel->setChecked(f("P1IDEL").asBoolean());
    CBP2Idel->setChecked(f("P2IDEL").asBoolean());
    EHospit->setValue(f("P1HOSPIT").asInteger());
    EMedecin->setValue(f("P1MEDECIN").asInteger());
    EIndesirable->setValue(f("P1INDESIRABLE").asInteger());
    // A null count shows as an empty box, and Ecrit's nombre writes an empty box back as null, so
    // the field stays null across a save.
    EAPrendre->setText(f("P1APRENDRE").isNull() ? QString() : f("P1APRENDRE").asString());
    EPris->setText(f("P1PRIS").isNull() ? QString() : f("P1PRIS").asString());
    // A stored value from 1 to 3 selects the matching item. Any other value leaves the list
    // unanswered.
    chargeListe(CBP1Q1, f("P1Q1").asInteger());
    chargeListe(CBP2Q1, f("P2Q1").asInteger());
    chargeListe(CBP2Q2, f("P2Q2").asInteger());
    chargeListe(CBP2Q3, f("P2Q3").asInteger());
    ENomIdel->setText(f("NOMIDEL").asString());
    // A length stored outside 1 to 16 is shown as the 16 it counts for.
    const QSignalBlocker b(EDuree);
    EDuree->setValue(etude::DureeEtude(f("P2DUREE").asLargeInt()));
    // The rate is computed only when a count has text. Otherwise LTaux keeps what it already
    // showed.
    AfficheScores();
    if (!EAPrendre->text().isEmpty() || !EPris->text().isEmpty())
        AfficheTaux();
}

// Copies each edited box into the row's fields without posting the row. The patient and the test
// answers are not written here, because ChoisirPatient and SaisieTest write them when they are
// chosen or entered.
void TFdetEtude::Ecrit()
{
    auto f = [this](const char *nom) { return m_etude.FieldByName(QLatin1String(nom)); };
    // Blank or whitespace-only text becomes null. Otherwise the number ChaineVersReel reads is
    // truncated toward zero, so a text read as 12.7 is stored as 12 and one read as -3.5 as -3.
    auto nombre = [](const QLineEdit *e) {
        return e->text().trimmed().isEmpty() ? QVariant() : QVariant(qint64(std::trunc(ChaineVersReel(e->text()))));
    };
    f("P1DATEDEBUT").setValue(etude::LitDate(DateP1));
    f("P2DATEDEBUT").setValue(etude::LitDate(DateP2));
    f("P175").setValue(CB75->isChecked());
    f("P1CHRONIQUE").setValue(CBChronique->isChecked());
    f("P1COGNITIF").setValue(CBCognitif->isChecked());
    f("P1DOMICILE").setValue(CBDomicile->isChecked());
    f("P1OBSERVANT").setValue(CBObservant->isChecked());
    f("P1IDEL").setValue(CBP1Idel->isChecked());
    f("P2IDEL").setValue(CBP2Idel->isChecked());
    f("P1HOSPIT").setValue(EHospit->value());
    f("P1MEDECIN").setValue(EMedecin->value());
    f("P1INDESIRABLE").setValue(EIndesirable->value());
    f("P1APRENDRE").setValue(nombre(EAPrendre));
    f("P1PRIS").setValue(nombre(EPris));
    f("P1Q1").setValue(valeurListe(CBP1Q1));
    f("P2Q1").setValue(valeurListe(CBP2Q1));
    f("P2Q2").setValue(valeurListe(CBP2Q2));
    f("P2Q3").setValue(valeurListe(CBP2Q3));
    f("NOMIDEL").setValue(ENomIdel->text());
    // The length goes through etude::DureeEtude as it does on load, so the stored value follows
    // the same rule as the one shown.
    f("P2DUREE").setValue(etude::DureeEtude(EDuree->value()));
}

void TFdetEtude::AfficheTaux()
{
    // etude::TauxDePrise works from the raw texts of both boxes and returns the label text and a
    // colour. The colour is given as BGR and converted before it becomes the label's text colour.
    const etude::TauxPrise t = etude::TauxDePrise(EAPrendre->text(), EPris->text());
    LTaux->setText(t.texte);
    QPalette p = LTaux->palette();
    p.setColor(QPalette::WindowText, report::colorFromBgr(t.couleur));
    LTaux->setPalette(p);
}

void TFdetEtude::AfficheScores()
{
    // Test 1 fills LScore1 and test 2 fills LScore2. A test with no stored score clears its label.
    for (int test = 1; test <= 2; ++test) {
        const std::optional<double> s = etude::ScoreStocke(m_etude, test);
        (test == 1 ? LScore1 : LScore2)->setText(s ? etude::TexteScore(*s) : QString());
    }
}

void TFdetEtude::ChoisirPatient()
{
    // Asks for confirmation only when the row already names a patient. A refusal leaves everything
    // unchanged.
    if (!m_etude.FieldByName(QStringLiteral("NOMPATIENT")).asString().isEmpty()
        && !ui::prompts().yesNo(QStringLiteral("Attention, vous demandez de changer le patient affecté à cette étude, "
                                               "confirmez vous ?")))
        return;
    // The chooser receives the data module's connection and this row's NOETUDEPATIENT.
    TFchoixpatients choix(m_dm.ADOConnection1, m_etude.FieldByName(QStringLiteral("NOETUDEPATIENT")).asLargeInt(),
                          this);
    // Cancelling, or closing with patient number 0, leaves both the row and the header as they
    // were.
    if (ui::ouvre(choix) != QDialog::Accepted || choix.NoChoisi() == 0)
        return;
    // The patient is written to the row at once, not through Ecrit, and the header boxes are then
    // updated to match.
    m_etude.FieldByName(QStringLiteral("NOPATIENT")).setValue(choix.NoChoisi());
    m_etude.FieldByName(QStringLiteral("NOMPATIENT")).setValue(choix.NomChoisi());
    ENomPatient->setText(choix.NomChoisi());
    ENoPatient->setText(QString::number(choix.NoChoisi()));
}

void TFdetEtude::CalculeAPrendre()
{
    // This explanation is shown on every click, before the dates are checked.
    ui::prompts().information(
        QStringLiteral("Le calcul s'effectue sur le nombre de jours de la phase 1. Les dates de phase 1 et 3 doivent "
                       "êtres renseignées ainsi que le traitement détaillé des résidents.")
        + QLatin1Char('\n') + QStringLiteral("Seules les formes sèches sont calculées"));
    const rtl::TDateTime p1 = etude::LitDate(DateP1);
    const rtl::TDateTime p2 = etude::LitDate(DateP2);
    // A date box read as 0 counts as not filled in. In that case nothing is computed and EAPrendre
    // keeps its text.
    if (p1 == 0 || p2 == 0) {
        ui::prompts().information(QStringLiteral("Les dates ne sont pas renseignées"));
        return;
    }
    const qint64 no = m_etude.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    // The treatment lines and the presence of the row's patient feed etude::APrendrePhase1 over
    // the span from p1 to p2. Setting the text fires textChanged, so AfficheTaux refreshes the
    // rate.
    const etude::LignesPatient lp = etude::LitLignesPatient(m_dm, no);
    EAPrendre->setText(QString::number(etude::APrendrePhase1(lp.lignes, lp.presence, p1, p2)));
}

void TFdetEtude::SaisieTest(int test)
{
    // The test window opens on the stored answers and score of test 1 or test 2.
    TFdetmorisky w(etude::LitTest(m_etude, test), etude::ScoreStocke(m_etude, test), this);
    // Nothing answered: the row keeps its answers and its score (none for a
    // test never taken).
    if (ui::ouvre(w) != QDialog::Accepted || !w.Repondu() || !w.Score())
        return;
    // The answers and score go straight into the row, and then both score labels are redrawn.
    etude::EcritTest(m_etude, test, w.Reponses(), *w.Score());
    AfficheScores();
}

void TFdetEtude::VerifieDuree()
{
    // m_verification stops re-entry. Setting 16 below emits valueChanged, which would call this
    // slot again while the warning is pending.
    if (m_verification || !etude::DureeHorsLimites(EDuree->value()))
        return;
    m_verification = true;
    EDuree->setValue(16);
    ui::prompts().warning(etude::MessageDuree());
    m_verification = false;
}

void TFdetEtude::NoteInformation()
{
    // The sheet is expected in the program folder. A missing file and a failed open each give a
    // warning that names it.
    const QString chemin = QDir(RepApplication).filePath(NoteInfo);
    if (!QFile::exists(chemin)) {
        ui::prompts().warning(QStringLiteral("Le document \"%1\" est introuvable dans le dossier du programme.")
                                  .arg(NoteInfo));
        return;
    }
    if (!ui::opener().open(chemin))
        ui::prompts().warning(QStringLiteral("Impossible d'ouvrir le document \"%1\".").arg(NoteInfo));
}

void TFdetEtude::Imprime(int document)
{
    // With no print hook installed, a notice replaces printing and the row is not written.
    if (!etude::Crochets.Imprime) {
        ui::prompts().information(PasDisponible);
        return;
    }
    // The letters print what the boxes show.
    Ecrit();
    // The document number is cast back to etude::DocumentEtude. The hook receives this dialog as
    // parent and the row just filled by Ecrit.
    etude::Crochets.Imprime(m_dm, this, m_etude, etude::DocumentEtude(document));
}

void TFdetEtude::Valide()
{
    // A row without a patient number is not accepted. The warning leaves the dialog open with
    // nothing written.
    if (m_etude.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt() == 0) {
        ui::prompts().warning(etude::MessageSansPatient());
        return;
    }
    // A date still being typed ("&Ok" by its shortcut leaves the focus in its
    // box) is read first; one that is not a date is told and nothing is written.
    if (!DateP1->valide() || !DateP2->valide())
        return;
    Ecrit();
    // Runs after Ecrit, so it sees the row holding the values just written from the boxes.
    etude::EcritDatesSemaines(m_etude);
    accept();
}
