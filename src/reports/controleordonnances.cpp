/*
 * Builds and prints three lists that follow prescriptions. LitControle turns a DemandeControle
 * into SQL over T_prescription joined with T_patient, binds its dates as whole days and reads each
 * row into a LigneControle. TQRcontrole lays out one form whose title, orientation, columns and
 * doctor grouping follow the type; its lines are read only when printing starts, through prepare.
 * TFprintRenouvelle is the window: its radio group shows the date box of the chosen type, demande
 * turns those dates into a request, and Imprimer builds the form and closes the window once it is
 * printed or previewed.
 */
#include "reports/controleordonnances.h"

#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "reports/listesaspect.h"
#include "platform/db/ordrenoms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

QString DoseControle(double q)
{
    return q == 999 ? QStringLiteral("??") : rtl::FloatToStr(q);
}

// The query is built from pieces: the fixed select, from and where, then the filters and order of
// the chosen type. Rows are read in that order, so the form's groups rely on the order by clauses
// below.
std::vector<LigneControle> LitControle(TDatamodule1 &dm, const DemandeControle &d)
{
    // Both tables have NOPATIENT and MEDECIN: the patient's doctor and the
    // prescriber are read under names of their own.
    QStringList sql{QStringLiteral("select T_patient.NOM as NOM, T_patient.PRENOM as PRENOM, "
                                   "T_patient.MEDECIN as MEDECINPATIENT, T_prescription.MEDECIN as PRESCRIPTEUR, "
                                   "T_prescription.NOMMED as NOMMED, T_prescription.DATERENOUVELLE as DATERENOUVELLE, "
                                   "T_prescription.DATEVERIFICATION as DATEVERIFICATION, "
                                   "T_prescription.QTE1, T_prescription.QTE2, T_prescription.QTE3, "
                                   "T_prescription.QTE4, T_prescription.QTE5"),
                    QStringLiteral("from T_prescription,T_patient"),
                    QStringLiteral("where  T_prescription.nopatient = T_patient.nopatient"),
                    QStringLiteral("and Actif <> 0")};
    // Named parameters are gathered here and bound in one loop, once the full SQL text has been
    // set on the dataset.
    QVariantMap valeurs;
    // Patient name then first name, each passed through db::ParNom; all three orders use this sort
    // key.
    const QString nomPrenom = db::ParNom(QStringLiteral("Nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom"));
    // Lines of one patient come in the order they were written.
    // Dates are whole days: a check made at 10:00 on the last day is within the period.
    switch (d.type) {
    case TypeControle::Alerte:
        // A half-open range [d1, d2) of whole days. For debut the 3rd and fin the 13th, d2 is
        // midnight starting the 14th, so the whole of the 13th is included.
        sql << QStringLiteral("and     daterenouvelle >= :d1") << QStringLiteral("and     daterenouvelle < :d2");
        valeurs.insert(QStringLiteral("d1"), rtl::dateOf(d.debut));
        valeurs.insert(QStringLiteral("d2"), rtl::dateOf(d.fin) + 1);
        // An empty doctor adds no filter, so every doctor's patients are listed.
        if (!d.medecin.isEmpty()) {
            sql << QStringLiteral("and T_patient.Medecin = :medecin");
            valeurs.insert(QStringLiteral("medecin"), d.medecin);
        }
        // The patient's doctor comes first so that each doctor's lines reach the group band
        // together; groupe is read from MEDECINPATIENT for this type.
        sql << QStringLiteral("order by ") + db::ParNom(QStringLiteral("T_patient.Medecin")) + QLatin1Char(',') + nomPrenom
               + QStringLiteral(",T_prescription.NOPRESCRIP");
        break;
    case TypeControle::NonVerifiees:
        // A line never verified (0, or nothing at all from some imports) is not verified since the date.
        sql << QStringLiteral("and     coalesce(dateverification, 0) < :d1");
        // The bound is the day after the chosen date. For the 10th, a line verified at any time up
        // to the end of the 10th, or never verified, is listed.
        valeurs.insert(QStringLiteral("d1"), rtl::dateOf(d.debut) + 1);
        // Sorted by prescriber, which is what groupe holds for this list.
        sql << QStringLiteral("order by ") + db::ParNom(QStringLiteral("T_prescription.Medecin")) + QLatin1Char(',')
               + nomPrenom + QStringLiteral(",T_prescription.NOPRESCRIP");
        break;
    case TypeControle::Verifiees:
        // The "<> 0" test keeps lines with a zero verification date out of the verified list.
        sql << QStringLiteral("and     ( dateverification >= :d1)") << QStringLiteral("and     ( dateverification < :d2)")
            << QStringLiteral("and     dateverification <> 0");
        valeurs.insert(QStringLiteral("d1"), rtl::dateOf(d.debut));
        valeurs.insert(QStringLiteral("d2"), rtl::dateOf(d.fin) + 1);
        // This list has no doctor group, so it sorts by patient only.
        sql << QStringLiteral("order by ") + nomPrenom + QStringLiteral(",T_prescription.NOPRESCRIP");
        break;
    }
    db::Dataset q(&dm.ADOConnection1);
    q.setSql(sql.join(QLatin1Char('\n')));
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    std::vector<LigneControle> lignes;
    for (q.First(); !q.Eof(); q.Next()) {
        LigneControle l;
        l.nom = q.FieldByName(QStringLiteral("NOM")).asString();
        l.prenom = q.FieldByName(QStringLiteral("PRENOM")).asString();
        l.prescripteur = q.FieldByName(QStringLiteral("PRESCRIPTEUR")).asString();
        // The group key matches the first sort column of each type; the verified list leaves it
        // empty.
        l.groupe = d.type == TypeControle::Alerte         ? q.FieldByName(QStringLiteral("MEDECINPATIENT")).asString()
                 : d.type == TypeControle::NonVerifiees ? l.prescripteur
                                                        : QString();
        l.nomMed = q.FieldByName(QStringLiteral("NOMMED")).asString();
        // The alert list shows the renewal date; the two others show the verification date.
        l.date = q.FieldByName(d.type == TypeControle::Alerte ? QStringLiteral("DATERENOUVELLE")
                                                              : QStringLiteral("DATEVERIFICATION"))
                     .asDateTime();
        // Fields 7 to 11 are QTE1 to QTE5, found by their position in the select (NOM is 0 and
        // DATEVERIFICATION is 6). Reordering the select changes which fields are read here.
        for (int i = 0; i < 5; ++i)
            l.doses[size_t(i)] = DoseControle(q.field(7 + i).asFloat());
        lignes.push_back(std::move(l));
    }
    q.Close();
    return lignes;
}

// --- The lists ------------------------------------------------------------

namespace {

// Labels of the five dose columns, in the order of QTE1 to QTE5.
const char *const kDoses[5] = {"Matin", "Midi", "Soir", "Coucher", "Autre"};

/// Where the columns of a list stand (mm from the left margin).
struct Colonnes {
    // largeur is the printable width. Each l-prefixed field is the width of the column that starts
    // at the field before it. A prescripteur of -1 means there is no prescriber column.
    double largeur, nom, lNom, prenom, lPrenom, date, lDate, med, lMed, doses, lDose, prescripteur, lPrescripteur;
};

Colonnes colonnes(TypeControle t)
{
    // Alert layout, landscape. The doses start at 194 and take five columns of 11 mm up to 249,
    // and the prescriber column runs from 250 to 277, the full width.
    if (t == TypeControle::Alerte)
        return {277, 0, 40, 41, 35, 78, 20, 100, 92, 194, 11, 250, 27};
    // Portrait layout. Five dose columns of 10.8 mm from 136 end at 190, the width; it has no
    // prescriber column.
    return {190, 0, 33, 34, 27, 62, 20, 83, 52, 136, 10.8, -1, 0};
}

} // namespace

// The constructor only builds the bands and their print callbacks. The lines themselves are loaded
// later, by onStart.
TQRcontrole::TQRcontrole(TDatamodule1 &dm, DemandeControle demande) : m_dm(dm), m_demande(std::move(demande))
{
    const TypeControle t = m_demande.type;
    title = t == TypeControle::Alerte ? QStringLiteral("Alerte des ordonnances qui arrivent à terme")
          : t == TypeControle::NonVerifiees ? QStringLiteral("Ordonnances non vérifiées depuis le ")
                                            : QStringLiteral("Médicaments vérifiés");
    page.units = report::Units::Millimetres;
    // Only the alert list is printed in landscape, matching its wider column layout.
    page.landscape = t == TypeControle::Alerte;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 10;
    designedBin = QStringLiteral("Auto");
    const Colonnes c = colonnes(t);

    report::Band &ti = titleBand();
    ti.name = QStringLiteral("TitleBand1");
    ti.height = 22;
    // Half the width, filled at print time with the RESNOM text that prepare reads.
    auto &resnom = boite(ti, QStringLiteral("QRResNom"), 0, 0, c.largeur / 2, 6, QString(), police(12, true));
    resnom.minSizePt = 8;
    resnom.onPrint = [this](QString &s) { s = m_resnom; };
    auto &titre1 = boite(ti, QStringLiteral("QRTitre"), 0, 7, c.largeur, 7, title, police(14, true));
    titre1.alignment = Qt::AlignHCenter;
    auto &titre2 = boite(ti, QStringLiteral("QRPeriode"), 0, 15, c.largeur, 6, QString(), police(11));
    titre2.alignment = Qt::AlignHCenter;
    // The not-verified list has a single date, so its heading gives only the start date.
    titre2.onPrint = [this](QString &s) {
        s = QStringLiteral("Période du ") + rtl::DateToStr(m_demande.debut);
        if (m_demande.type != TypeControle::NonVerifiees)
            s += QStringLiteral(" au ") + rtl::DateToStr(m_demande.fin);
    };

    report::Band &h = columnHeader();
    h.name = QStringLiteral("ColumnHeaderBand1");
    h.height = 11;
    // The alert and not-verified lists are grouped by groupe; the verified list has no doctor
    // column and no group.
    const bool parMedecin = t != TypeControle::Verifiees;
    if (parMedecin)
        boite(h, QStringLiteral("QRLibMedecin"), 0, 0.5, 40, 4.5, QStringLiteral("Médecin"), police(9, true));
    boite(h, QStringLiteral("QRLibPatient"), c.nom, 5.5, 30, 4.5, QStringLiteral("Patient"), police(9, true));
    boite(h, QStringLiteral("QRLibDate"), c.date, 5.5, c.lDate + 2, 4.5,
          t == TypeControle::Alerte ? QStringLiteral("Fin") : QStringLiteral("Vérifiée le"), police(9, true));
    boite(h, QStringLiteral("QRLibMedicament"), c.med, 5.5, 40, 4.5, QStringLiteral("Médicament"), police(9, true));
    boite(h, QStringLiteral("QRLibPosologie"), c.doses, 0.5, 5 * c.lDose, 4.5, QStringLiteral("Posologie"), police(9, true))
        .alignment = Qt::AlignHCenter;
    for (int i = 0; i < 5; ++i) {
        auto &l = boite(h, QStringLiteral("QRLibDose%1").arg(i + 1), c.doses + i * c.lDose, 5.5, c.lDose, 4.5,
                        QLatin1String(kDoses[i]), police(7, true));
        l.alignment = Qt::AlignHCenter;
        l.minSizePt = 5;
    }
    // Only the alert layout gives a prescriber column, since the other has a negative position.
    if (c.prescripteur >= 0)
        boite(h, QStringLiteral("QRLibPrescripteur"), c.prescripteur, 5.5, c.lPrescripteur, 4.5,
              QStringLiteral("Prescripteur"), police(9, true));
    h.addShape(QStringLiteral("QRTraitTitres"), report::ShapeKind::HorizontalLine, 0, 10.5, c.largeur, 0.2);

    if (parMedecin) {
        // The group key is upper-cased, so doctor spellings that differ only in case stay in one
        // group.
        report::Group &g = addGroup([this] { return QVariant(ligne().groupe.toUpper()); }, false);
        g.header->name = QStringLiteral("GroupHeaderBand1");
        g.header->height = 7;
        // Never alone at the foot of a page, and named again at the top of a
        // page where its lines go on.
        g.header->keepWithNext = true;
        g.repeatHeader = true;
        auto &medecin = boite(*g.header, QStringLiteral("QRMedecin"), 0, 1.5, c.largeur, 5, QString(), police(10, true));
        medecin.minSizePt = 7;
        medecin.onPrint = [this](QString &s) { s = ligne().groupe.isEmpty() ? QStringLiteral(" ") : ligne().groupe; };
    }

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 5;
    // Makes a 4.5 mm detail label with a 6 pt minimum size, whose text comes from the given
    // callback.
    auto champ = [&d](const char *nom, double x, double largeur, auto valeur) -> report::Label & {
        auto &l = boite(d, QLatin1String(nom), x, 0.5, largeur, 4.5, QString(), police(9));
        l.minSizePt = 6;
        l.onPrint = valeur;
        return l;
    };
    // Names, labels and prescribers wrap in their columns, the row growing under them.
    report::GrowingRow &rangee = d.growingRow();
    rangee.grow(champ("QRNom", c.nom, c.lNom, [this](QString &s) { s = ligne().nom; }));
    rangee.grow(champ("QRPrenom", c.prenom, c.lPrenom, [this](QString &s) { s = ligne().prenom; }));
    // A date and the doses are never cut.
    champ("QRDate", c.date, c.lDate, [this](QString &s) {
        s = ligne().date != 0 ? rtl::DateToStr(ligne().date) : QStringLiteral(" ");
    }).keepWhole = true;
    rangee.grow(champ("QRNomMed", c.med, c.lMed, [this](QString &s) { s = ligne().nomMed; }));
    for (int i = 0; i < 5; ++i) {
        auto &dose = champ(QStringLiteral("QRQte%1").arg(i + 1).toLatin1().constData(), c.doses + i * c.lDose, c.lDose,
                           [this, i](QString &s) { s = ligne().doses[size_t(i)]; });
        dose.alignment = Qt::AlignHCenter;
        dose.keepWhole = true;
    }
    if (c.prescripteur >= 0)
        rangee.grow(
            champ("QRPrescripteur", c.prescripteur, c.lPrescripteur, [this](QString &s) { s = ligne().prescripteur; }));

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    PiedListe(p, c.largeur);

    // The lines are read when the report starts, so the same form object always prints current
    // data.
    onStart = [this] { prepare(); };
}

TQRcontrole::~TQRcontrole() = default;

// recordNumber is 1-based. Any index outside m_lignes, such as 0 before the first record (i = -1),
// yields a static empty line instead.
const LigneControle &TQRcontrole::ligne() const
{
    static const LigneControle vide;
    const int i = recordNumber() - 1;
    return i >= 0 && i < int(m_lignes.size()) ? m_lignes[size_t(i)] : vide;
}

void TQRcontrole::prepare()
{
    // Applies the report page settings, reads RESNOM, then loads the lines. setDetailCount makes
    // the detail band print once per line, and no band prints when the list is empty.
    MiseEnPage(*this, GroupeEtat::Rapports);
    m_resnom = formulaire::texte(m_dm.ADOmisc, QStringLiteral("RESNOM"));
    m_lignes = LitControle(m_dm, m_demande);
    setDetailCount(int(m_lignes.size()));
}

// --- The window -------------------------------------------------------------

TFprintRenouvelle::TFprintRenouvelle(TDatamodule1 &dm, QString medecin, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_medecin(std::move(medecin))
{
    setObjectName(QStringLiteral("TFprintRenouvelle"));
    setWindowTitle(QStringLiteral("Gestion des ordonnances"));
    const QDate aujourdhui = rtl::toDate(rtl::Date());
    // A date field 130 px wide at most; an invalid QDate leaves it blank.
    auto date = [](const QDate &d) {
        auto *e = new ui::ChampDate;
        e->setMaximumWidth(130);
        e->setDate(d);   // an invalid date: no date
        return e;
    };
    auto *v = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    haut->addStretch(1);
    BtnFermerHaut = new QPushButton(QStringLiteral("Fermer"));
    haut->addWidget(BtnFermerHaut);
    v->addLayout(haut);

    auto *types = new QGroupBox(QStringLiteral("Type d'impression"));
    auto *tv = new QVBoxLayout(types);
    const char *const libelles[3] = {"Alerte de fin des ordonnances", "Ordonnances non vérifiées depuis le ...",
                                     "Médicaments vérifiés dans une période"};
    // The button index equals the TypeControle value; type() converts it back directly.
    for (int i = 0; i < 3; ++i) {
        RGtype[size_t(i)] = new QRadioButton(QString::fromUtf8(libelles[i]));
        tv->addWidget(RGtype[size_t(i)]);
        connect(RGtype[size_t(i)], &QRadioButton::toggled, this, [this] { montreGroupe(); });
    }
    v->addWidget(types);

    // Builds a titled box with a start date field. It adds an end field only when b and a are
    // different pointers; both calls below pass two.
    auto periode = [&](QGroupBox *&g, const QString &titre, ui::ChampDate *&a, ui::ChampDate *&b, const QDate &da,
                       const QDate &db, const QString &texte) {
        g = new QGroupBox(titre);
        auto *l = new QGridLayout(g);
        auto *t = new QLabel(texte);
        t->setWordWrap(true);
        l->addWidget(t, 0, 0, 1, 2);
        a = date(da);
        l->addWidget(new QLabel(QStringLiteral("Date de début :")), 1, 0);
        l->addWidget(a, 1, 1);
        if (&b != &a) {
            b = date(db);
            l->addWidget(new QLabel(QStringLiteral("Date de fin :")), 2, 0);
            l->addWidget(b, 2, 1);
        }
        v->addWidget(g);
    };
    // The alert period defaults to today through ten days from now.
    periode(GBperiode, QStringLiteral("&Période de calcul"), DateDebut, DateFin, aujourdhui, aujourdhui.addDays(10),
            QStringLiteral("Cette impression donne la liste des ordonnances qui arrivent à terme, classée par médecin et "
                           "par patient."));
    GBdate = new QGroupBox(QStringLiteral("&Date du calcul"));
    {
        auto *l = new QVBoxLayout(GBdate);
        l->addWidget(new QLabel(
            QStringLiteral("Cette impression donne la liste des ordonnances qui n'ont pas été vérifiées depuis le :")));
        // The not-verified list defaults to a date one week ago.
        DateCalcul = date(aujourdhui.addDays(-7));
        l->addWidget(DateCalcul);
        v->addWidget(GBdate);
    }
    // Both verification dates start blank, so demande throws until they are filled in.
    periode(GBverif, QStringLiteral("&Période de vérification"), VerifDebut, VerifFin, QDate(), QDate(),
            QStringLiteral("Cette impression donne la liste des médicaments vérifiés dans la période"));

    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    BtnFermer = new QPushButton(QStringLiteral("&Fermer"));
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnFermer);
    v->addLayout(bas);

    // Starts on the alert list, with only its period box shown.
    RGtype[0]->setChecked(true);
    montreGroupe();
    // Imprimer runs through ui::execute; demande can throw when a needed date is blank.
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnFermerHaut, &QPushButton::clicked, this, &QDialog::reject);
}

TypeControle TFprintRenouvelle::type() const
{
    // Returns the index of the checked button. Alerte is the fallback when no button is checked.
    for (int i = 0; i < 3; ++i)
        if (RGtype[size_t(i)]->isChecked())
            return TypeControle(i);
    return TypeControle::Alerte;
}

void TFprintRenouvelle::montreGroupe()
{
    const TypeControle t = type();
    GBperiode->setVisible(t == TypeControle::Alerte);
    GBdate->setVisible(t == TypeControle::NonVerifiees);
    GBverif->setVisible(t == TypeControle::Verifiees);
}

DemandeControle TFprintRenouvelle::demande() const
{
    // A blank field gives TDateTime(0), the value tested below.
    auto jour = [](const ui::ChampDate *e) { return e->vide() ? TDateTime(0) : rtl::fromDate(e->date()); };
    DemandeControle d;
    d.type = type();
    switch (d.type) {
    case TypeControle::Alerte:
        d.debut = jour(DateDebut);
        d.fin = jour(DateFin);
        // The main window's doctor filter applies only to the alert list.
        d.medecin = m_medecin;
        break;
    case TypeControle::NonVerifiees:
        d.debut = jour(DateCalcul);
        break;
    case TypeControle::Verifiees:
        d.debut = jour(VerifDebut);
        d.fin = jour(VerifFin);
        break;
    }
    // A start date is always needed, and an end date for every type except the not-verified list.
    // For example, a verified list with a blank end date throws here.
    if (d.debut == 0 || (d.type != TypeControle::NonVerifiees && d.fin == 0))
        throw std::runtime_error(QStringLiteral("Indiquez les dates de la période avant d'imprimer.").toStdString());
    return d;
}

void TFprintRenouvelle::Imprimer()
{
    // The form lives on the stack for the whole print call. The demande call can throw before any
    // printing starts.
    TQRcontrole etat(m_dm, demande());
    OptionsImpression o;
    o.parent = this;
    o.formulaire = etat.title.trimmed();
    const SortieImpression s = ImprimeEtat(etat, o);
    // Any other result, such as a cancelled dialog, leaves the window open for another try.
    if (s.resultat == ResultatImpression::Imprime || s.resultat == ResultatImpression::Apercu)
        accept();
}
