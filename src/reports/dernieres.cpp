/*
 * Reads the prescriptions that started on or after the calculation day minus two. It shows them in
 * a table whose sixth column carries a colour mark, and prints them as a report laid out like that
 * table. It also prints a patient list from a query and parameters handed in by the caller. In
 * TFderniere, "Afficher" fills ModeleDernieres from LignesDernieres for the day in the date box.
 * "Imprimer" rereads the same way and passes the model's lines and day to TQRderniere, whose
 * detail band repaints its square for each row through CouleurDerniere. TQRlistepatient reads its
 * rows only in onStart, so it has no data until printing begins. Both reports share the footer
 * from piedPage and the width kLargeur.
 */
#include "reports/dernieres.h"

#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {

using formulaire::boite;
using formulaire::police;

// A zero date gives an empty string instead of a formatted zero day, so missing start or birth
// dates print blank.
QString jourTexte(rtl::TDateTime j) { return j == 0 ? QString() : rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), j); }

QString resNom(TDatamodule1 &dm)
{
    // The heading printed at the top of both reports is read from T_MISC's RESNOM column at each
    // call, so a change made in the dossier shows on the next print.
    return dm.ADOConnection1.scalar(QStringLiteral("select RESNOM from T_MISC")).toString();
}

// Puts the print date at the left and the page number right-aligned in the last 40 mm of the given
// width. With kLargeur 190 the number box spans 150 to 190. The band is returned so a caller can
// add to it.
report::Band &piedPage(report::Report &r, double largeur)
{
    report::Band &p = r.pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 1.5, 80, 4.5);
    date.font = police(8);
    date.prefix = QStringLiteral("Imprimé le ");
    date.format = QStringLiteral("dd/MM/yyyy à HH:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(largeur - 40, 1.5, 40, 4.5);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;
    return p;
}

// Printable width in millimetres, shared by the title boxes, header frame, row rule and footer of
// both reports.
constexpr double kLargeur = 190;

} // namespace

QColor CouleurDerniere(rtl::TDateTime debut, rtl::TDateTime calcul)
{
    // Flooring drops the time of day, so only calendar days count. With calcul 45000.7 and debut
    // 44998.2 the gap is 45000 - 44998 = 2, which gives yellow. A start after the calculation day
    // gives a negative gap and falls through to no colour.
    const double ecart = std::floor(calcul) - std::floor(debut);
    if (ecart == 0)
        return QColor(255, 0, 0);
    if (ecart == 1)
        return QColor(255, 128, 0);
    if (ecart == 2)
        return QColor(255, 255, 0);
    // A default-constructed QColor is invalid; callers test isValid to tell "no mark" from a
    // colour.
    return {};
}

std::vector<LigneDerniere> LignesDernieres(db::Connection &dossier, rtl::TDateTime calcul)
{
    // Both tables hold NOPATIENT and MEDECIN: the doctor shown is the prescriber.
    const QString sql = QStringLiteral(
        "select T_PATIENT.NOM, T_PATIENT.PRENOM, T_PRESCRIPTION.MEDECIN, T_PRESCRIPTION.NOMMED, "
        "T_PRESCRIPTION.DATEDEBUT from T_PATIENT, T_PRESCRIPTION "
        "where T_PATIENT.NOPATIENT = T_PRESCRIPTION.NOPATIENT and T_PRESCRIPTION.DATEDEBUT >= :d1 "
        "order by T_PATIENT.NOM, T_PRESCRIPTION.NOMMED");
    // The bound value is midnight two days before the calculation day. With calcul 45000.6 it is
    // 44998, so starts from C - 2 onwards pass, including any after C.
    QSqlQuery q = dossier.run(db::parseSql(sql), {std::floor(calcul) - 2});
    std::vector<LigneDerniere> lignes;
    while (q.next())
        lignes.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toDouble()});
    // q.next() returns false on a read error as well as at the end, so the check comes once the
    // loop has stopped, with the SQL text passed along.
    dossier.checkRead(q, sql);
    return lignes;
}

// ---------------------------------------------------------------------------

void ModeleDernieres::remplit(std::vector<LigneDerniere> lignes, rtl::TDateTime calcul)
{
    // The vector and the day change between beginResetModel and endResetModel so attached views
    // drop their old indexes first. The day is kept because the colours depend on it.
    beginResetModel();
    m_lignes = std::move(lignes);
    m_calcul = calcul;
    endResetModel();
}

// A valid parent would be a cell asking for children, and cells have none.
int ModeleDernieres::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lignes.size()); }
// Five text columns plus the colour column.
int ModeleDernieres::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant ModeleDernieres::data(const QModelIndex &index, int role) const
{
    // Rejects an index past the end, for example one kept by a view from before a reset.
    if (!index.isValid() || size_t(index.row()) >= m_lignes.size())
        return {};
    const LigneDerniere &l = m_lignes[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return l.nom;
        case 1: return l.prenom;
        case 2: return l.medecin;
        case 3: return l.nomMed;
        case 4: return jourTexte(l.debut);
        default: return {};
        }
    }
    // Column 5 shows no text, only a background. A start outside C - 2 to C returns nothing, and
    // the view draws its default background.
    if (role == Qt::BackgroundRole && index.column() == 5) {
        const QColor c = CouleurDerniere(l.debut, m_calcul);
        if (c.isValid())
            return c;
    }
    return {};
}

QVariant ModeleDernieres::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The sixth title is empty to match the colour column. QStringList::value returns an empty
    // string for any section out of range.
    static const QStringList titres{QStringLiteral("Nom du patient"), QStringLiteral("Prénom"),
                                    QStringLiteral("Médecin"),        QStringLiteral("Médicament"),
                                    QStringLiteral("Début"),          QString()};
    return titres.value(section);
}

// ---------------------------------------------------------------------------

TQRderniere::TQRderniere(const QString &nom, const QString &jourAffiche, const std::vector<LigneDerniere> &lignes,
                         rtl::TDateTime calcul)
    : m_lignes(lignes), m_calcul(calcul)
{
    title = QStringLiteral("Dernières prescriptions");
    page.units = report::Units::Millimetres;
    // Each line is copied into a row keyed by the field names that the detail band's data texts
    // read below. The start day is formatted here, while m_lignes keeps the raw day for the
    // colour.
    for (const LigneDerniere &l : m_lignes)
        m_rows.append({{QStringLiteral("NOM"), l.nom},
                       {QStringLiteral("PRENOM"), l.prenom},
                       {QStringLiteral("MEDECIN"), l.medecin},
                       {QStringLiteral("NOMMED"), l.nomMed},
                       {QStringLiteral("DEBUT"), jourTexte(l.debut)}});
    // The report reads rows from its own member, so the rows live exactly as long as the report
    // does.
    setRows(&m_rows);

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 18;
    // boite returns the element it adds, so one property can be set on the same statement.
    boite(t, QStringLiteral("QRResNom"), 0, 0, kLargeur, 6, nom, police(11, true)).minSizePt = 7;
    boite(t, QStringLiteral("QRTitre"), 0, 8, kLargeur, 8, QStringLiteral("Dernières prescriptions au ") + jourAffiche,
          police(15, true))
        .alignment = Qt::AlignHCenter;

    // Columns: name, first name, prescriber, drug, start, mark.
    const double x[] = {0, 42, 74, 110, 165, 184};
    const double l[] = {41, 31, 35, 54, 18, 6};
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6.5);
    const QString titres[] = {QStringLiteral("Nom"), QStringLiteral("Prénom"), QStringLiteral("Médecin"),
                              QStringLiteral("Médicament"), QStringLiteral("Début")};
    const QString noms[] = {QStringLiteral("QRTitreNom"), QStringLiteral("QRTitrePrenom"),
                            QStringLiteral("QRTitreMedecin"), QStringLiteral("QRTitreMedicament"),
                            QStringLiteral("QRTitreDebut")};
    // Only five titles are drawn; the colour column stays untitled.
    for (int i = 0; i < 5; ++i)
        boite(c, noms[i], x[i] + 1, 1, l[i], 5, titres[i], police(10, true));

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 9.5;
    const QString champs[] = {QStringLiteral("NOM"), QStringLiteral("PRENOM"), QStringLiteral("MEDECIN"),
                              QStringLiteral("NOMMED"), QStringLiteral("DEBUT")};
    const QString elements[] = {QStringLiteral("QRDBNom"), QStringLiteral("QRDBPrenom"), QStringLiteral("QRDBMedecin"),
                                QStringLiteral("QRDBNomMed"), QStringLiteral("QRDBDebut")};
    // Names and labels take a third line before they get smaller, the row growing under them.
    report::GrowingRow &rangee = d.growingRow();
    for (int i = 0; i < 5; ++i) {
        // autoSize is turned off, so setGeometry fixes each text at its column width and 8 mm
        // high. Wrapping and the 6 pt minimum then apply inside that box.
        auto &e = d.addDataText(elements[i], x[i] + 1, 0.8, champs[i], police(9));
        e.autoSize = false;
        e.wordWrap = true;
        e.setGeometry(x[i] + 1, 0.8, l[i], 8);
        e.minSizePt = 6;
        rangee.grow(e);
    }
    auto &carre = d.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Rectangle, x[5], 2.5, 4.5, 4.5);
    carre.brush = Qt::white;
    // Runs before each detail row. m_rows was built in the order of m_lignes, so the row position
    // indexes the matching line. An index out of range, or a line with no mark, leaves the square
    // white. carre is owned by the band and lives as long as the report, so capturing it by
    // reference holds.
    d.beforePrint = [this, &carre](report::Band &, bool &) {
        const int i = m_rows.position();
        const QColor couleur =
            size_t(i) < m_lignes.size() ? CouleurDerniere(m_lignes[size_t(i)].debut, m_calcul) : QColor();
        carre.brush = couleur.isValid() ? couleur : QColor(Qt::white);
    };
    // The rule under each row is kept at the foot of the row, so it moves down when a text needs a
    // third line.
    rangee.keepAtFoot(d.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 9.3, kLargeur, 0.2));

    piedPage(*this, kLargeur);
    // Page setup for the Rapports group is applied when printing starts, not at construction.
    onStart = [this] { MiseEnPage(*this, GroupeEtat::Rapports); };
}

// ---------------------------------------------------------------------------

TFderniere::TFderniere(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFderniere"));
    setWindowTitle(QStringLiteral("Dernières prescriptions"));
    auto *racine = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Date de calcul :"), this));
    // The calculation day defaults to today's date.
    JvDate = new QDateEdit(rtl::toDate(rtl::clock().today()), this);
    JvDate->setCalendarPopup(true);
    JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    haut->addWidget(JvDate);
    BtnAffiche = new QPushButton(QStringLiteral("Afficher"), this);
    haut->addWidget(BtnAffiche);
    haut->addStretch();
    racine->addLayout(haut);

    Modele = new ModeleDernieres(this);
    Grille = new QTableView(this);
    Grille->setModel(Modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    // Widths are in pixels; the last column is narrow because it only shows the colour.
    Grille->setColumnWidth(0, 180);
    Grille->setColumnWidth(1, 120);
    Grille->setColumnWidth(2, 150);
    Grille->setColumnWidth(3, 260);
    Grille->setColumnWidth(4, 90);
    Grille->setColumnWidth(5, 24);
    racine->addWidget(Grille, 1);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BtnImprimer = new QPushButton(QStringLiteral("Imprimer"), this);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnFermer);
    racine->addLayout(bas);

    // Both actions run through ui::execute instead of being called directly from the signal.
    connect(BtnAffiche, &QPushButton::clicked, this, [this] { ui::execute([this] { BtnAfficheClick(); }); });
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

void TFderniere::BtnAfficheClick()
{
    // The date converts to midnight of that day; LignesDernieres and CouleurDerniere floor it
    // anyway.
    const rtl::TDateTime c = rtl::fromDate(JvDate->date());
    Modele->remplit(LignesDernieres(m_dm.ADOConnection1, c), c);
}

void TFderniere::Imprimer()
{
    // If the print request is declined, nothing is reread or printed and the grid stays as it was.
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    // The lines and their colours are those of the day in the box, whatever
    // was displayed last.
    BtnAfficheClick();
    // JvDate->text() is the dd/MM/yyyy string shown in the box and becomes part of the title. The
    // report keeps its own copy of the model's lines.
    TQRderniere etat(resNom(m_dm), JvDate->text(), Modele->lignes(), Modele->calcul());
    OptionsImpression o;
    o.dialogue = false;
    // Preview is used only when a print dialog exists and asks for it.
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = this;
    ImprimeEtat(etat, o);
}

// ---------------------------------------------------------------------------

TQRlistepatient::TQRlistepatient(TDatamodule1 &dm, QStringList requete, QVariantMap parametres)
    : m_dm(dm), m_requete(std::move(requete)), m_parametres(std::move(parametres))
{
    title = QStringLiteral("Liste des patients");
    page.units = report::Units::Millimetres;
    setRows(&m_rows);

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 18;
    // The text is left empty here and filled at print time from m_resNom, which onStart sets
    // before any band prints.
    auto &etab = boite(t, QStringLiteral("QRResNom"), 0, 0, kLargeur, 6, {}, police(11, true));
    etab.minSizePt = 7;
    etab.onPrint = [this](QString &s) { s = m_resNom; };
    boite(t, QStringLiteral("QRTitre"), 0, 8, kLargeur, 8, QStringLiteral("Liste des patients"), police(15, true))
        .alignment = Qt::AlignHCenter;

    const double x[] = {0, 40, 72, 94, 118, 150};
    const double l[] = {39, 31, 21, 23, 31, 40};
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6.5);
    const QString titres[] = {QStringLiteral("Nom"),     QStringLiteral("Prénom"),  QStringLiteral("Né(e) le"),
                              QStringLiteral("Chambre"), QStringLiteral("Service"), QStringLiteral("Médecin")};
    // Element names run QRTitre1 to QRTitre6 by column.
    for (int i = 0; i < 6; ++i)
        boite(c, QStringLiteral("QRTitre%1").arg(i + 1), x[i] + 1, 1, l[i], 5, titres[i], police(10, true));

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 9.5;
    const QString champs[] = {QStringLiteral("NOM"),     QStringLiteral("PRENOM"),  QStringLiteral("NAISSANCE"),
                              QStringLiteral("CHAMBRE"), QStringLiteral("SERVICE"), QStringLiteral("MEDECIN")};
    const QString elements[] = {QStringLiteral("QRDBNom"),     QStringLiteral("QRDBPrenom"),
                                QStringLiteral("QRDBNaissance"), QStringLiteral("QRDBChambre"),
                                QStringLiteral("QRDBService"), QStringLiteral("QRDBMedecin")};
    // Names take a third line before they get smaller, the row growing under them.
    report::GrowingRow &rangee = d.growingRow();
    for (int i = 0; i < 6; ++i) {
        auto &e = d.addDataText(elements[i], x[i] + 1, 0.8, champs[i], police(9));
        e.autoSize = false;
        e.wordWrap = true;
        e.setGeometry(x[i] + 1, 0.8, l[i], 8);
        e.minSizePt = 6;
        rangee.grow(e);
    }
    rangee.keepAtFoot(d.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 9.3, kLargeur, 0.2));
    piedPage(*this, kLargeur);

    // Every start clears and rereads the rows, so a second print runs the query again. The page
    // setup uses the two-sided group.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::RapportsRectoVerso);
        m_resNom = resNom(m_dm);
        // The main list's query whole, its order included (its lines come
        // from the main window, never from what the user types).
        db::Dataset q(&m_dm.ADOConnection1);
        // The query lines are joined with newlines, and every entry of the map is bound as a named
        // parameter, so the keys must match the parameter names in the SQL.
        q.setSql(m_requete.join(QLatin1Char('\n')));
        for (auto it = m_parametres.cbegin(); it != m_parametres.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        m_rows.clear();
        auto f = [&q](const char *nom) { return q.FieldByName(QLatin1String(nom)); };
        for (q.First(); !q.Eof(); q.Next())
            m_rows.append({{QStringLiteral("NOM"), f("NOM").asString()},
                           {QStringLiteral("PRENOM"), f("PRENOM").asString()},
                           {QStringLiteral("NAISSANCE"), jourTexte(f("DATENAISSANCE").asDateTime())},
                           {QStringLiteral("CHAMBRE"),
                            (f("NUMEROCHAMBRE").asString() + QLatin1Char(' ') + f("NUMEROLIT").asString()).trimmed()},
                           {QStringLiteral("SERVICE"), f("SERVICE").asString()},
                           {QStringLiteral("MEDECIN"), f("MEDECIN").asString()}});
        q.Close();
    };
}

void ImprimeListePatients(TDatamodule1 &dm, const QStringList &requete, const QVariantMap &parametres, QWidget *parent)
{
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    // The report is built on the stack; its query runs only when ImprimeEtat starts it.
    TQRlistepatient etat(dm, requete, parametres);
    OptionsImpression o;
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = parent;
    ImprimeEtat(etat, o);
}

TQRderniere::~TQRderniere() = default;

TQRlistepatient::~TQRlistepatient() = default;
