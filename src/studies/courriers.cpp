/*
 * Builds five printable study documents (two questionnaires, a consent form, a letter to the
 * doctor and a letter to the nurse) and prints one of them. Each document is an EtatCourrier in
 * millimetres whose single title band fills the page. Its constructor places labels and shapes at
 * fixed positions through the helpers below. Values that come from the data are read by onPrint
 * closures when the page is laid out, not when the document is built. ImprimeCourrier reads the
 * data, lets CreeCourrier pick the document's class, and sends the result to ImprimeEtat.
 */
#include "studies/courriers.h"

#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"

#include <tuple>

using formulaire::police;

namespace {

// Every x and width below is in millimetres inside these 190 mm. A full-width element uses 0 and
// kLargeur.
constexpr double kLargeur = 190;   // mm between the form's margins
// A document is one band this tall, so everything is placed between 0 and 275 mm.
constexpr double kHauteur = 275;   // the one band of a page

/// A fixed text in a box.
report::Label &texte(report::Band &b, const QString &nom, double x, double y, double l, double h, const QString &t,
                     const report::FontSpec &f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    report::Label &e = formulaire::boite(b, nom, x, y, l, h, t, f);
    e.alignment = a;
    // The smallest size is capped at the font's own size: police(12) gives 7, and police(6) keeps
    // 6.
    e.minSizePt = std::min(f.sizePt, 7.0);
    return e;
}

/// A paragraph: broken into lines to fit the box.
report::Label &paragraphe(report::Band &b, const QString &nom, double x, double y, double l, double h,
                          const QString &t, const report::FontSpec &f)
{
    report::Label &e = texte(b, nom, x, y, l, h, t, f, Qt::AlignLeft | Qt::AlignTop);
    e.wordWrap = true;
    // Paragraphs always get 7 pt as their smallest size, replacing the smaller font-dependent
    // value texte may set.
    e.minSizePt = 7;
    return e;
}

/// A value of the documents' data, printed as the page is laid out.
report::Label &valeur(report::Band &b, const QString &nom, double x, double y, double l, double h,
                      const report::FontSpec &f, std::function<QString()> v, bool multiligne = false)
{
    report::Label &e = texte(b, nom, x, y, l, h, QString(), f,
                             multiligne ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    e.wordWrap = multiligne;
    e.minSizePt = 6;
    // The label is created with empty text, and the closure, which owns v, supplies the text each
    // time the label is printed.
    e.onPrint = [v = std::move(v)](QString &s) { s = v(); };
    return e;
}

/// An empty answer box: a square with its shadow on the right and below, as
/// the questionnaires have always shown it.
void caseVide(report::Band &b, const QString &nom, double x, double y, double cote)
{
    auto &carre = b.addShape(nom, report::ShapeKind::Rectangle, x, y, cote, cote);
    carre.penWidthPx = 1.2;
    carre.brush = Qt::white;
    // The shadow is one ninth of the side: for a 5 mm box it is about 0.56 mm. The right strip
    // starts that far down and the bottom strip that far across, so the two strips meet at the
    // lower right corner.
    const double ombre = cote / 9;
    for (const auto &[suffixe, rx, ry, rl, rh] :
         {std::tuple{"Droite", x + cote, y + ombre, ombre, cote}, std::tuple{"Bas", x + ombre, y + cote, cote, ombre}}) {
        // Each shadow strip's name is the box's name plus "Droite" or "Bas", so every shape in the
        // band has its own name.
        auto &o = b.addShape(nom + QLatin1String(suffixe), report::ShapeKind::Rectangle, rx, ry, rl, rh);
        o.penStyle = Qt::NoPen;
        o.brush = Qt::black;
    }
}

/// A dotted line to write on.
void pointilles(report::Band &b, const QString &nom, double x, double y, double l)
{
    auto &t = b.addShape(nom, report::ShapeKind::HorizontalLine, x, y, l, 0.5);
    t.penStyle = Qt::DotLine;
}

void trait(report::Band &b, const QString &nom, double y)
{
    // A full-width rule from x 0 to kLargeur.
    b.addShape(nom, report::ShapeKind::HorizontalLine, 0, y, kLargeur, 0.5);
}

report::Shape &cadre(report::Band &b, const QString &nom, double x, double y, double l, double h)
{
    return b.addShape(nom, report::ShapeKind::Rectangle, x, y, l, h);
}

/// The eight questions of the adherence test, each after a large dash: the
/// first seven with a box at the right, the eighth with its five answers
/// below each other at the right, each with a small box. Returns the bottom.
double questionsTest(report::Band &b, double y)
{
    // questions.value(i) returns an empty string when the list is shorter, so missing questions
    // print blank instead of failing.
    const QStringList &questions = etude::QuestionsTest();
    for (int i = 0; i < 7; ++i) {
        texte(b, QStringLiteral("QRTiret%1").arg(i + 1), 0, y, 6, 10, QStringLiteral("—"), police(14, true));
        paragraphe(b, QStringLiteral("QRQuestion%1").arg(i + 1), 8, y + 1, 165, 11, questions.value(i), police(10));
        caseVide(b, QStringLiteral("QRCase%1").arg(i + 1), 180, y + 2, 5);
        // Each of the first seven questions takes 13 mm. Starting at 53, the eighth begins at 53 +
        // 91 = 144.
        y += 13;
    }
    texte(b, QStringLiteral("QRTiret8"), 0, y, 6, 10, QStringLiteral("—"), police(14, true));
    // The eighth question is narrowed to 115 mm to leave room for its answers, which start at x
    // 128.
    paragraphe(b, QStringLiteral("QRQuestion8"), 8, y + 1, 115, 22, questions.value(7), police(10));
    const QStringList &items = etude::ItemsQuestion8();
    for (int k = 0; k < items.size(); ++k) {
        texte(b, QStringLiteral("QRReponse8_%1").arg(k + 1), 128, y + 1 + 6 * k, 48, 5.5, items[k], police(9));
        caseVide(b, QStringLiteral("QRCase8_%1").arg(k + 1), 181, y + 1.8 + 6 * k, 4);
    }
    // The bottom is one millimetre plus 6 mm per answer. With five answers after a start of 144,
    // it is 144 + 1 + 30 = 175.
    return y + 1 + 6 * items.size();
}

/// The pharmacy's name, then its identifier, bold, at the top left.
void entetePharmacie(report::Band &b, const EtatCourrier &e, double largeur)
{
    // The closures capture the document by reference and read donnees() when printed, so they
    // follow the data the document holds at that moment.
    valeur(b, QStringLiteral("QRPharmacie"), 0, 0, largeur, 7, police(12, true), [&e] { return e.donnees().pharmacie; });
    valeur(b, QStringLiteral("QRIdPharmacie"), 0, 7, largeur, 6, police(10, true),
           [&e] { return e.donnees().idPharmacie; });
}

} // namespace

DonneesCourrier LitDonneesCourrier(TDatamodule1 &dm, db::Dataset &etude)
{
    DonneesCourrier d;
    // T_MISC is opened on a dataset of its own and closed once the three pharmacy fields are read.
    db::Dataset misc(&dm.ADOConnection1);
    misc.setTable(QStringLiteral("T_MISC"));
    misc.Open();
    d.pharmacie = formulaire::texte(misc, QStringLiteral("PHARMACIE"));
    d.idPharmacie = formulaire::texte(misc, QStringLiteral("IDPHARMACIE"));
    d.adressePharmacie = formulaire::texte(misc, QStringLiteral("ADRESSEPHARMACIE"));
    misc.Close();
    // The patient's name and the nurse's come from the study dataset passed in.
    d.nomPatient = formulaire::texte(etude, QStringLiteral("NOMPATIENT"));
    d.nomIdel = formulaire::texte(etude, QStringLiteral("NOMIDEL"));
    return d;
}

// The three organisers' names, each printed in its own box on the consent form.
QStringList OrganisateursEtude()
{
    return {QStringLiteral("L'Agence Régionale de Santé"),
            QStringLiteral("L'Union Régionale des Professionnels de Santé - Pharmaciens d'officine"),
            QStringLiteral("L'Union Régionale des Professionnels de Santé - Infirmiers libéraux")};
}

EtatCourrier::EtatCourrier(const DonneesCourrier &donnees, const QString &titre) : m_donnees(donnees)
{
    title = titre;
    // Page sizes are in millimetres and the page is portrait.
    page.units = report::Units::Millimetres;
    page.landscape = false;
    titleBand().name = QStringLiteral("TitleBand1");
    titleBand().height = kHauteur;
    // The closure captures this, so the page setup of the Rapports group is applied to this
    // document when printing starts.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };
}

TQRPhase3Debut::TQRPhase3Debut(const DonneesCourrier &d) : EtatCourrier(d, QStringLiteral("Questionnaire Phase 1 -phase 3"))
{
    report::Band &b = titleBand();
    // The pharmacy heading takes the left 120 mm, and the title is right-aligned in the remaining
    // 70 mm.
    entetePharmacie(b, *this, 120);
    texte(b, QStringLiteral("QRTitre"), 120, 0, 70, 7, QStringLiteral("Analyse étude PDA URPS"), police(12, true),
          Qt::AlignRight | Qt::AlignVCenter);
    texte(b, QStringLiteral("QRLibPatient"), 0, 15, 20, 6, QStringLiteral("Patient :"), police(10));
    valeur(b, QStringLiteral("QRNomPatient"), 20, 15, 170, 6, police(11, true), [this] { return m_donnees.nomPatient; });

    // The frame runs from 24 to 69 mm and holds the five criteria at 7 mm steps from 32 mm. The
    // last criterion ends at 66 mm.
    cadre(b, QStringLiteral("QRCadreEligibilite"), 0, 24, kLargeur, 45);
    texte(b, QStringLiteral("QRLibEligibilite"), 3, 25, 60, 6, QStringLiteral("Eligibilité"), police(11, true));
    const QStringList criteres{QStringLiteral("Patient de plus de 75 ans"),
                               QStringLiteral("pathologie chronique avec ordonnance complexe de 5 médicaments et +"),
                               QStringLiteral("Sans déficience cognitive notoire "),
                               QStringLiteral("Patient vivant à son domicile et mobile ou non"),
                               QStringLiteral("Non observant et/ou non stabilisé ( cf.test d'évaluation)")};
    for (int i = 0; i < criteres.size(); ++i) {
        texte(b, QStringLiteral("QRCritere%1").arg(i + 1), 6, 32 + 7 * i, 165, 6, criteres[i], police(10));
        // The box sits 0.5 mm below its 6 mm line, which centres a 5 mm box on the line.
        caseVide(b, QStringLiteral("QRCaseCritere%1").arg(i + 1), 180, 32.5 + 7 * i, 5);
    }

    texte(b, QStringLiteral("QRLibIdel1"), 0, 72, 100, 6, QStringLiteral("Suivi par une infirmière  en phase 1 ::"),
          police(10));
    texte(b, QStringLiteral("QRIdel1"), 110, 72, 40, 6, QStringLiteral("Oui / Non"), police(10));

    cadre(b, QStringLiteral("QRCadreComptes"), 0, 80, kLargeur, 36);
    texte(b, QStringLiteral("QRLibHospit"), 3, 82, 60, 6, QStringLiteral("Nombre de jours d'hospitalisation :"), police(9));
    // Each dotted line is 5 mm below its label's top, near the bottom of the 6 mm label, where the
    // answer is written.
    pointilles(b, QStringLiteral("QRPointsHospit"), 63, 87, 30);
    texte(b, QStringLiteral("QRLibMedecin"), 98, 82, 55, 6, QStringLiteral("Nombre d'appels à un médecin :"), police(9));
    pointilles(b, QStringLiteral("QRPointsMedecin"), 153, 87, 34);
    texte(b, QStringLiteral("QRLibIndesirable"), 3, 90, 60, 6, QStringLiteral("Nombre d'effets indésirables :"), police(9));
    pointilles(b, QStringLiteral("QRPointsIndesirable"), 63, 95, 30);
    texte(b, QStringLiteral("QRLibAPrendre"), 3, 98, 60, 6, QStringLiteral("Nombre de médicaments à prendre :"), police(9));
    pointilles(b, QStringLiteral("QRPointsAPrendre"), 63, 103, 30);
    texte(b, QStringLiteral("QRLibPris"), 98, 98, 55, 6, QStringLiteral("Nombre de médicaments pris :"), police(9));
    pointilles(b, QStringLiteral("QRPointsPris"), 153, 103, 34);
    texte(b, QStringLiteral("QRLibPense"), 3, 107, 120, 6,
          QStringLiteral("Le patient pense t-il bien prendre ses médicaments en phase 1 :"), police(9));
    texte(b, QStringLiteral("QRPense"), 128, 107, 60, 6, QStringLiteral("Oui / Non / Ne sait pas"), police(9));

    texte(b, QStringLiteral("QRLibIdel3"), 0, 120, 100, 6, QStringLiteral("Sera Suivi par une infirmière  en phase 3 :"),
          police(10));
    texte(b, QStringLiteral("QRIdel3"), 110, 120, 40, 6, QStringLiteral("Oui / Non"), police(10));
    texte(b, QStringLiteral("QRLibNomInfirmiere"), 0, 127, 68, 6, QStringLiteral("Nom de l'infirmière (ou du cabinet) ;"),
          police(10));
    pointilles(b, QStringLiteral("QRPointsInfirmiere"), 70, 132, 120);

    trait(b, QStringLiteral("QRTrait"), 137);
    texte(b, QStringLiteral("QRLibTest"), 0, 139, 80, 7, QStringLiteral("Test Morisky"), police(12, true));
    // The test starts at 148 mm. Its seven questions end at 239, and with five answers to the
    // eighth the bottom is 270, within the 275 mm band.
    questionsTest(b, 148);
}

TQRphase3Fin::TQRphase3Fin(const DonneesCourrier &d) : EtatCourrier(d, QStringLiteral("Questionnaire fin de phase 3"))
{
    report::Band &b = titleBand();
    entetePharmacie(b, *this, kLargeur);
    texte(b, QStringLiteral("QRTitre"), 0, 15, kLargeur, 7, QStringLiteral("Analyse étude PDA URPS"), police(12),
          Qt::AlignCenter);
    texte(b, QStringLiteral("QRSousTitre"), 0, 22, kLargeur, 7, QStringLiteral("Questionnaire fin phase 3"),
          police(13, true), Qt::AlignCenter);
    texte(b, QStringLiteral("QRLibPatient"), 0, 32, 20, 6, QStringLiteral("Patient :"), police(10));
    valeur(b, QStringLiteral("QRNomPatient"), 20, 32, 170, 6, police(11, true), [this] { return m_donnees.nomPatient; });

    trait(b, QStringLiteral("QRTrait1"), 42);
    texte(b, QStringLiteral("QRLibTest"), 0, 44, 80, 7, QStringLiteral("Test Evaluation"), police(12, true));
    // bas is the bottom returned by questionsTest. The final questions are placed from it, so they
    // follow the length of the answer list.
    const double bas = questionsTest(b, 53);

    // With bas at 175, the rule falls at 181 mm, the three questions at 185, 196 and 207, and
    // "(Entourez la réponse)" at 218.
    const double y = bas + 6;
    trait(b, QStringLiteral("QRTrait2"), y);
    const QStringList questions{QStringLiteral("Vous sentez-vous plus sécurisé avec votre traitement ? "),
                                QStringLiteral("Avez-vous l’impression de bien prendre votre traitement ?"),
                                QStringLiteral("Satisfaction générale :")};
    for (int i = 0; i < questions.size(); ++i) {
        const double yi = y + 4 + 11 * i;
        texte(b, QStringLiteral("QRTiretFin%1").arg(i + 1), 0, yi, 6, 10, QStringLiteral("—"), police(14, true));
        texte(b, QStringLiteral("QRQuestionFin%1").arg(i + 1), 8, yi + 2, 120, 6, questions[i], police(10));
        texte(b, QStringLiteral("QRReponseFin%1").arg(i + 1), 135, yi + 2, 55, 6, QStringLiteral("Oui / Non / Ne sait pas"),
              police(10));
    }
    texte(b, QStringLiteral("QREntourez"), 0, y + 4 + 11 * 3, 80, 6, QStringLiteral("(Entourez la réponse)"),
          police(10, true, true));
}

TQRcourrier1::TQRcourrier1(const DonneesCourrier &d) : EtatCourrier(d, QStringLiteral("Consentement éclairé"))
{
    report::Band &b = titleBand();
    valeur(b, QStringLiteral("QRPharmacie"), 0, 0, kLargeur, 7, police(11), [this] { return m_donnees.pharmacie; });
    const QStringList titre{QStringLiteral("Formulaire de Consentement libre et éclairé."),
                            QStringLiteral("Etude de l'influence de la Préparation de Doses à Administrer (PDA)"),
                            QStringLiteral("sur l'observance d'un patient vis-à-vis de son traitement médicamenteux.")};
    // The three title lines are 7 mm apart, at 11, 18 and 25 mm.
    for (int i = 0; i < titre.size(); ++i)
        texte(b, QStringLiteral("QRTitre%1").arg(i + 1), 0, 11 + 7 * i, kLargeur, 7, titre[i], police(12, true, true),
              Qt::AlignCenter);

    // The organisers, by what they are: their own letterheads are theirs to give.
    const QStringList organisateurs = OrganisateursEtude();
    for (int i = 0; i < organisateurs.size(); ++i) {
        // The boxes are 60 mm wide and 65 mm apart, at x 0, 65 and 130, so the third ends at 190,
        // the full width.
        const double x = 65.0 * i;
        cadre(b, QStringLiteral("QRCadreOrganisateur%1").arg(i + 1), x, 36, 60, 20);
        auto &o = paragraphe(b, QStringLiteral("QROrganisateur%1").arg(i + 1), x + 2, 38, 56, 16, organisateurs[i],
                             police(9, true));
        // The alignment set by paragraphe is replaced with centring after the call, while its word
        // wrap is kept.
        o.alignment = Qt::AlignCenter;
    }

    texte(b, QStringLiteral("QRLibVolontaire"), 0, 62, 40, 7, QStringLiteral("Nom du volontaire :"), police(11));
    valeur(b, QStringLiteral("QRNomPatient"), 40, 62, 150, 7, police(11, true), [this] { return m_donnees.nomPatient; });

    paragraphe(b, QStringLiteral("QRParagraphe1"), 0, 74, kLargeur, 30,
               QStringLiteral("J'ai lu la note d'information sur l'étude qui m'a été remise par mon pharmacien et j'ai pu "
                              "lui poser toutes les questions que je souhaitais ; les réponses m'ont été données. "
                              "J'accepte librement et volontairement de participer à cette étude, sans être rémunéré, "
                              "et je sais que je peux m'en retirer à tout moment sans avoir à me justifier et sans "
                              "que cela ne change rien à la délivrance de mes médicaments."),
               police(10.5));
    paragraphe(b, QStringLiteral("QRParagraphe2"), 0, 106, kLargeur, 36,
               QStringLiteral("J'accepte que les données concernant mes traitements soient recueillies pendant l'étude et "
                              "que mon médecin traitant soit informé de ma participation. Ces données seront traitées "
                              "par informatique de façon confidentielle et anonyme par l'Agence Régionale de Santé et "
                              "les deux Unions Régionales des Professionnels de Santé (pharmaciens et infirmiers) qui "
                              "conduisent l'étude ; je garde le droit d'y accéder et de les faire rectifier, comme la "
                              "loi me le permet."),
               police(10.5));
    paragraphe(b, QStringLiteral("QRParagraphe3"), 0, 144, kLargeur, 32,
               QStringLiteral("J'ai bien noté que l'étude dure douze semaines. A son terme, mon pharmacien pourra me "
                              "proposer de continuer la préparation de mes doses à administrer, à ma charge. Un "
                              "exemplaire de ce formulaire signé m'est remis."),
               police(10.5));

    texte(b, QStringLiteral("QRLibPharmacien"), 0, 184, 75, 7, QStringLiteral("Nom du pharmacien expérimentateur :"),
          police(10.5));
    pointilles(b, QStringLiteral("QRPointsPharmacien"), 76, 190, 114);
    paragraphe(b, QStringLiteral("QRLibSignatureVolontaire"), 0, 200, 90, 12,
               QStringLiteral("Signature du volontaire (précédée de la mention \"lu et approuvé\") :"), police(10.5));
    paragraphe(b, QStringLiteral("QRLibSignaturePharmacien"), 100, 200, 90, 12,
               QStringLiteral("Signature et tampon du pharmacien expérimentateur :"), police(10.5));
    texte(b, QStringLiteral("QRLibDate"), 0, 250, 20, 7, QStringLiteral("Date :"), police(10.5));
}

TQRcourrier2::TQRcourrier2(const DonneesCourrier &d) : EtatCourrier(d, QStringLiteral("Courrier médecin PDA"))
{
    report::Band &b = titleBand();
    entetePharmacie(b, *this, 100);
    // The address is the one multi-line value, top-aligned and wrapped within 22 mm.
    valeur(b, QStringLiteral("QRAdressePharmacie"), 0, 14, 100, 22, police(10),
           [this] { return m_donnees.adressePharmacie; }, true);
    auto &destinataire = cadre(b, QStringLiteral("QRCadreMedecin"), 105, 38, 85, 30);
    // The recipient frame is drawn in grey at 2 px, with only its caption printed inside.
    destinataire.penColor = QColor(192, 192, 192);
    destinataire.penWidthPx = 2;
    texte(b, QStringLiteral("QRLibMedecin"), 108, 39, 79, 6, QStringLiteral("Médecin Destinataire"), police(9, false, true));

    texte(b, QStringLiteral("QRCherConfrere"), 0, 76, kLargeur, 7, QStringLiteral("      Cher Confrère, chère Consœur, "),
          police(11));
    paragraphe(b, QStringLiteral("QRPresentation"), 0, 85, kLargeur, 36,
               QStringLiteral("Notre région conduit une expérimentation sur l'observance des traitements : pendant douze "
                              "semaines, des patients consentants, âgés de 75 ans et plus, vivant à leur domicile, "
                              "prenant de nombreux médicaments et susceptibles de mal suivre leur traitement, "
                              "reçoivent leurs médicaments préparés en doses à administrer dans des piluliers "
                              "hebdomadaires. L'observance et le ressenti du patient pendant ces douze semaines seront "
                              "comparés à ceux des six mois qui ont précédé l'étude."),
               police(10.5));
    texte(b, QStringLiteral("QRCadre"), 0, 123, kLargeur, 7,
          QStringLiteral("      C'est dans ce cadre que je tenais à vous informer que: "), police(10.5));
    texte(b, QStringLiteral("QRLibVotrePatient"), 0, 131, 32, 7, QStringLiteral("- votre patient :"), police(10.5));
    valeur(b, QStringLiteral("QRNomPatient"), 32, 131, 158, 7, police(11, true), [this] { return m_donnees.nomPatient; });
    texte(b, QStringLiteral("QRDemeurant"), 0, 139, kLargeur, 7,
          QStringLiteral("demeurant : ....................................................."), police(10.5));
    paragraphe(b, QStringLiteral("QRAccepte"), 0, 147, kLargeur, 12,
               QStringLiteral("a accepté de participer à l'étude concernant son traitement chronique dont vous trouverez "
                              "votre prescription en pièce jointe."),
               police(10.5));
    texte(b, QStringLiteral("QRLibGroupe"), 0, 161, kLargeur, 7,
          QStringLiteral("- Votre patient est inclus dans le groupe de patients suivant :"), police(10.5));
    const QStringList groupes{
        QStringLiteral("Groupe 1 : observance suivie par le pharmacien d'officine, sans soins infirmiers prescrits"),
        QStringLiteral("Groupe 2 : observance déjà suivie par un cabinet infirmier libéral, dans le cadre de soins "
                       "infirmiers prescrits")};
    for (int i = 0; i < groupes.size(); ++i) {
        // Each box sits 1.5 mm below its paragraph's top, and the groups are 12 mm apart.
        caseVide(b, QStringLiteral("QRCaseGroupe%1").arg(i + 1), 6, 170.5 + 12 * i, 4);
        paragraphe(b, QStringLiteral("QRGroupe%1").arg(i + 1), 14, 169 + 12 * i, 176, 11, groupes[i], police(10));
    }
    texte(b, QStringLiteral("QRLibCabinet"), 0, 194, 92, 7,
          QStringLiteral("le cabinet infirmier libéral qui suit votre patient est :"), police(10.5));
    valeur(b, QStringLiteral("QRNomIdel"), 93, 194, 97, 7, police(10.5, true), [this] { return m_donnees.nomIdel; });
    paragraphe(b, QStringLiteral("QRConclusion"), 0, 204, kLargeur, 22,
               QStringLiteral("A la fin de l'étude, je vous adresserai un bilan de l'observance de votre patient. Je reste "
                              "à votre disposition pour tout renseignement et vous prie d'agréer, cher Confrère, chère "
                              "Consœur, l'expression de mes sentiments confraternels."),
               police(10.5));
    texte(b, QStringLiteral("QRLeA"), 0, 230, kLargeur, 7, QStringLiteral("Le ................. à ................................."),
          police(10.5));
    // The band across the foot of the letter.
    auto &bandeau = b.addShape(QStringLiteral("QRImageBas"), report::ShapeKind::Rectangle, 0, 250, kLargeur, 25);
    bandeau.penStyle = Qt::NoPen;
    bandeau.brush = QColor(214, 226, 238);
}

TQRcourrier3::TQRcourrier3(const DonneesCourrier &d) : EtatCourrier(d, QStringLiteral("Courrier Infirmière"))
{
    report::Band &b = titleBand();
    texte(b, QStringLiteral("QRTitre"), 0, 0, kLargeur, 8, QStringLiteral("Courrier infirmière"), police(14, true),
          Qt::AlignCenter);
    valeur(b, QStringLiteral("QRPharmacie"), 0, 12, kLargeur, 7, police(12, true), [this] { return m_donnees.pharmacie; });
    texte(b, QStringLiteral("QRLibPatient"), 0, 20, 20, 6, QStringLiteral("Patient :"), police(10));
    valeur(b, QStringLiteral("QRNomPatient"), 20, 20, 170, 6, police(11), [this] { return m_donnees.nomPatient; });
    // The pharmacy's identifier is printed below the patient line, at 28 mm.
    valeur(b, QStringLiteral("QRIdPharmacie"), 0, 28, kLargeur, 6, police(10, true), [this] { return m_donnees.idPharmacie; });
}

std::unique_ptr<EtatCourrier> CreeCourrier(etude::DocumentEtude document, const DonneesCourrier &d)
{
    using etude::DocumentEtude;
    // Each DocumentEtude value maps to one class. A value outside the listed cases gives nullptr.
    switch (document) {
    case DocumentEtude::QuestionnaireDebut: return std::make_unique<TQRPhase3Debut>(d);
    case DocumentEtude::Consentement: return std::make_unique<TQRcourrier1>(d);
    case DocumentEtude::CourrierMedecin: return std::make_unique<TQRcourrier2>(d);
    case DocumentEtude::CourrierInfirmiere: return std::make_unique<TQRcourrier3>(d);
    case DocumentEtude::QuestionnaireFin: return std::make_unique<TQRphase3Fin>(d);
    }
    return nullptr;
}

void ImprimeCourrier(TDatamodule1 &dm, QWidget *parent, db::Dataset &etude, etude::DocumentEtude document)
{
    // The data is read once, from T_MISC and the study dataset, just before the document is built.
    const std::unique_ptr<EtatCourrier> etat = CreeCourrier(document, LitDonneesCourrier(dm, etude));
    OptionsImpression o;
    o.parent = parent;
    // The print options carry the patient's name as subject and the document's title as form name.
    o.sujet = etat->donnees().nomPatient;
    o.formulaire = etat->title;
    ImprimeEtat(*etat, o);
}
