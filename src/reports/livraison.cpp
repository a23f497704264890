/*
 * Builds two printed lists and the two dialogs that launch them: the delivery note, with one line
 * per active patient whose organizer starts in the period, and the list of organizers to prepare.
 * Each dialog gathers its choices, calls DemandeImpression, builds the report object and hands it
 * to ImprimeEtat, then closes. Each report lays out its bands once in its constructor. Its onStart
 * reads its lines again from the database (LignesLivraison or LignesPreparation) and refills
 * m_rows, whose keys are the column names the detail band's data texts print. Geometry is in
 * millimetres throughout.
 */
#include "reports/livraison.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/sqltext.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "print/common/formulaire.h"
#include "print/common/historique.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"
#include "platform/db/ordrenoms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

using formulaire::boite;
using formulaire::police;

// Every day shown on the two lists is written as dd/MM/yyyy: the note's period and production
// column, and the next start column.
QString jourTexte(rtl::TDateTime j) { return rtl::FormatDateTime(QStringLiteral("dd/MM/yyyy"), j); }

// The column name is put into the SQL text, not bound, so callers pass fixed literal names; the
// result of the scalar query is returned converted to text.
QString colonneMisc(TDatamodule1 &dm, const char *colonne)
{
    return dm.ADOConnection1.scalar(QStringLiteral("select %1 from T_MISC").arg(QLatin1String(colonne))).toString();
}

// A print date 4.5 mm high in 8 pt, the fixed prefix followed by the date and time format;
// returned so a caller can adjust it further.
report::PrintDateText &dateImpression(report::Band &b, double gauche, double haut, double largeur)
{
    auto &date = b.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(gauche, haut, largeur, 4.5);
    date.font = police(8);
    date.prefix = QStringLiteral("Imprimé le ");
    date.format = QStringLiteral("dd/MM/yyyy à HH:mm");
    return date;
}

// The number is 40 mm wide and right aligned, so callers place it at width − 40 for it to end on
// the band's right edge (277 − 40 = 237 on the note, 190 − 40 = 150 on the preparation list).
report::PageNumberText &numeroPage(report::Band &b, double gauche, double haut)
{
    auto &numero = b.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(gauche, haut, 40, 4.5);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;
    return numero;
}

// A date box with a calendar popup showing the same dd/MM/yyyy format as the printed lists, its
// initial value converted from the day number by rtl::toDate.
QDateEdit *boiteDate(QWidget *parent, rtl::TDateTime jour)
{
    auto *d = new QDateEdit(rtl::toDate(jour), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// ---------------------------------------------------------------------------
// The delivery note.

std::vector<LigneLivraison> LignesLivraison(db::Connection &dossier, const OptionsLivraison &o)
{
    // Both tables hold NOPATIENT and MEDECIN: every column is named by its table.
    QString sql = QStringLiteral(
        "select T_HISTOIMPRESSION.NOPATIENT, T_HISTOIMPRESSION.NOMPATIENT, T_HISTOIMPRESSION.DATEIMPRESSION, "
        "T_PATIENT.NOSECU, T_PATIENT.MEDECIN, T_PATIENT.NUMEROCHAMBRE, T_PATIENT.SERVICE, T_PATIENT.ACTIF "
        "from T_HISTOIMPRESSION, T_PATIENT where T_HISTOIMPRESSION.NOPATIENT = T_PATIENT.NOPATIENT "
        "and T_HISTOIMPRESSION.DATESEMAINIER >= :d1 and T_HISTOIMPRESSION.DATESEMAINIER < :d2 ");
    // The latest organizer of a patient first, whatever the sort.
    sql += o.triChambre ? QStringLiteral("order by T_PATIENT.NUMEROCHAMBRE, T_HISTOIMPRESSION.DATESEMAINIER desc")
                        : QStringLiteral("order by ") + db::ParNom(QStringLiteral("T_HISTOIMPRESSION.NOMPATIENT")) + QStringLiteral(", T_HISTOIMPRESSION.DATESEMAINIER desc");
    // A start recorded with a time still belongs to its day.
    QSqlQuery q = dossier.run(db::parseSql(sql), {std::floor(o.premier), std::floor(o.dernier) + 1});
    // The service, resident and active filters are applied here rather than in SQL, on rows
    // already in the note's order.
    std::vector<LigneLivraison> lignes;
    std::unordered_set<qint64> dejaListes;   // the patients already on the note
    while (q.next()) {
        const qint64 no = q.value(0).toLongLong();
        // o.service is compared as given against the patient's service in capitals; an empty
        // o.service keeps every service.
        if (!o.service.isEmpty() && q.value(6).toString().toUpper() != o.service)
            continue;
        // A patient of 0 means every resident.
        if (o.patient != 0 && no != o.patient)
            continue;
        if (q.value(7).toLongLong() == 0)   // inactive
            continue;
        // insert fails for a patient already kept, so only his first row survives. His rows come
        // latest DATESEMAINIER first under either sort, so the row kept is that of his latest
        // organizer in the period.
        if (!dejaListes.insert(no).second)
            continue;
        LigneLivraison l;
        l.noPatient = no;
        l.nomPatient = q.value(1).toString();
        // The history row's DATEIMPRESSION is read as a day number; it becomes the PRODUCTION
        // column when the production date is asked for.
        l.dateImpression = q.value(2).toDouble();
        l.noSecu = q.value(3).toString();
        l.medecin = q.value(4).toString();
        l.chambre = q.value(5).toString();
        lignes.push_back(l);
    }
    // The query's state is checked only after every row has been walked, with the SQL passed
    // along.
    dossier.checkRead(q, sql);
    return lignes;
}

namespace {
// Columns of the note (mm, landscape A4 between 10 mm margins: 277 mm).
constexpr double kL = 277;
// Each column starts where the previous one ends (0+50=50, 50+12=62, 62+38=100, 100+45=145, …,
// 237+40=277), so the columns fill exactly kL.
constexpr double xNom = 0, lNom = 50, xCh = 50, lCh = 12, xSecu = 62, lSecu = 38, xMed = 100, lMed = 45, xPda = 145,
                 lPda = 15, xProd = 160, lProd = 25, xRec = 185, lRec = 22, xConf = 207, lConf = 15, xNonConf = 222,
                 lNonConf = 15, xCom = 237, lCom = 40;
} // namespace

// The bands are built once here. Data reaches them only at run time through m_rows, which setRows
// points the report at and onStart refills.
TQRlivraison::TQRlivraison(TDatamodule1 &dm, OptionsLivraison o) : options(std::move(o)), m_dm(dm)
{
    title = QStringLiteral("Bon de livraison");
    page.units = report::Units::Millimetres;
    page.landscape = true;
    setRows(&m_rows);

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 36;
    // The pharmacy's name comes from m_pharmacie at print time, filled by onStart, and may shrink
    // to 8 pt to fit its 110 mm.
    auto &pharma = boite(t, QStringLiteral("QRPharmacie"), 0, 0, 110, 6, {}, police(12, true));
    pharma.minSizePt = 8;
    pharma.onPrint = [this](QString &s) { s = m_pharmacie; };
    auto &adresse = boite(t, QStringLiteral("QRAdresse"), 0, 6.5, 110, 18, {}, police(9));
    adresse.wordWrap = true;
    adresse.minSizePt = 6;
    adresse.onPrint = [this](QString &s) { s = m_adresse; };
    // The title is centred in the middle block, from x = 110 to 190, between the pharmacy on the
    // left and the right column.
    boite(t, QStringLiteral("QRTitre"), 110, 0, 80, 9, QStringLiteral("Bon de livraison"), police(18, true)).alignment =
        Qt::AlignHCenter;
    auto &etab = boite(t, QStringLiteral("QRResNom"), 110, 10, 80, 6, {}, police(11, true));
    etab.alignment = Qt::AlignHCenter;
    etab.minSizePt = 7;
    etab.onPrint = [this](QString &s) { s = m_resNom; };
    auto &periode = boite(t, QStringLiteral("QRPeriode"), 110, 17, 80, 5.5, {}, police(10));
    periode.alignment = Qt::AlignHCenter;
    // The period is taken from the public options member when the box prints, so it shows whatever
    // the options hold at that run.
    periode.onPrint = [this](QString &s) {
        s = jourTexte(options.premier) + QStringLiteral(" - ") + jourTexte(options.dernier);
    };
    // The boxes of the right column run from x = 195 over 82 mm, ending at 277 = kL; they are
    // stacked 5.5 mm apart.
    auto droite = [&](const QString &nom, double haut, const QString &texte) -> report::Label & {
        auto &l = boite(t, nom, 195, haut, 82, 5, texte, police(9));
        l.minSizePt = 6;
        return l;
    };
    // Both the Id line and the "Préparé par" line read UtilisateurCourant when they print.
    droite(QStringLiteral("QRId"), 0, {}).onPrint = [](QString &s) { s = QStringLiteral("Id : ") + UtilisateurCourant; };
    // "Indice" and "Date de livraison" print as bare labels, with nothing filled in after them.
    droite(QStringLiteral("QRIndice"), 5.5, QStringLiteral("Indice :"));
    droite(QStringLiteral("QRDateLivraison"), 11, QStringLiteral("Date de livraison :"));
    droite(QStringLiteral("QRPreparePar"), 16.5, {}).onPrint = [](QString &s) {
        s = QStringLiteral("Préparé par : ") + UtilisateurCourant;
    };
    // texteService is the service box's text, so "<Tous les services>" prints when no service was
    // chosen.
    droite(QStringLiteral("QRService"), 22, {}).onPrint = [this](QString &s) { s = options.texteService; };

    // The grey column header: what the pharmacy checks, what the care home checks.
    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 21;
    const QColor gris(192, 192, 192);
    // Every header cell is grey filled, framed, centred and wrapped, shrinking down to 5 pt when
    // its text does not fit.
    auto titre = [&](const QString &nom, double g, double h, double l, double ht, const QString &texte, bool gras) {
        auto &e = boite(c, nom, g, h, l, ht, texte, police(8, gras));
        e.setOpaque(true, gris);
        e.setFramed(true);
        e.alignment = Qt::AlignCenter;
        e.wordWrap = true;
        e.minSizePt = 5;
    };
    // First tier, 6 mm high: the pharmacy's part up to xRec = 185, then the care home's part over
    // the remaining 277 − 185 = 92 mm.
    titre(QStringLiteral("QRActe"), 0, 0, xRec, 6, QStringLiteral("Acte pharmaceutique"), true);
    titre(QStringLiteral("QREtsControle"), xRec, 0, kL - xRec, 6, QStringLiteral("Etablissement : Contrôle livraison"), true);
    // "Pharmacie" spans xPda to xRec, 145 to 185, which is lPda + lProd = 15 + 25 and sits over
    // "Ctrl PDA" and "Production".
    titre(QStringLiteral("QRPharmacieCol"), xPda, 6, xRec - xPda, 6, QStringLiteral("Pharmacie"), true);
    titre(QStringLiteral("QRReception"), xRec, 6, lRec, 15, QStringLiteral("Réception par l'IDE de l'Ets"), false);
    titre(QStringLiteral("QRControleIde"), xConf, 6, lConf + lNonConf, 8,
          QStringLiteral("Contrôle de la livraison par l'IDE de l'établissement"), false);
    titre(QStringLiteral("QRNonConformite"), xCom, 6, lCom, 8, QStringLiteral("En cas de non conformité"), false);
    // Each cell of the lowest tier ends at 14 + 7 = 21 mm, the band's height, like the 6 + 15
    // cells and 12 + 9 cells beside them.
    titre(QStringLiteral("QRConforme"), xConf, 14, lConf, 7, QStringLiteral("Conforme"), false);
    titre(QStringLiteral("QRNonConforme"), xNonConf, 14, lNonConf, 7, QStringLiteral("Non conforme"), false);
    titre(QStringLiteral("QRCommentaire"), xCom, 14, lCom, 7, QStringLiteral("Commentaire"), false);
    // The name cell spans lNom + lCh = 62 mm, covering the room column too, so the header shows no
    // separate room title.
    titre(QStringLiteral("QRNomPatient"), xNom, 6, lNom + lCh, 15, QStringLiteral("Nom du patient"), true);
    titre(QStringLiteral("QRNoSecu"), xSecu, 6, lSecu, 15, QStringLiteral("N° sécurité sociale"), true);
    titre(QStringLiteral("QRMedecin"), xMed, 6, lMed, 15, QStringLiteral("Médecin traitant"), true);
    titre(QStringLiteral("QRCtrlPda"), xPda, 12, lPda, 9, QStringLiteral("Ctrl PDA"), true);
    titre(QStringLiteral("QRProduction"), xProd, 12, lProd, 9, QStringLiteral("Production"), true);

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 10;
    // A long name takes a third line before it gets smaller, the row and its
    // frame growing under it.
    report::GrowingRow &rangee = d.growingRow();
    // Each field is inset 1 mm inside its column (x + 1, width − 2) and is 8.5 mm high in the 10
    // mm row. Every field is registered with the growing row.
    auto champ = [&](const QString &nom, const QString &colonne, double g, double l) -> report::DataText & {
        // The column argument must match a key that onStart puts into each row of m_rows.
        auto &e = d.addDataText(nom, g + 1, 1, colonne, police(9));
        e.autoSize = false;
        e.wordWrap = true;
        e.setGeometry(g + 1, 1, l - 2, 8.5);
        e.minSizePt = 6;
        rangee.grow(e);
        return e;
    };
    champ(QStringLiteral("QRDBNom"), QStringLiteral("NOMPATIENT"), xNom, lNom);
    champ(QStringLiteral("QRDBChambre"), QStringLiteral("NUMEROCHAMBRE"), xCh, lCh).alignment = Qt::AlignRight;
    champ(QStringLiteral("QRDBSecu"), QStringLiteral("NOSECU"), xSecu, lSecu);
    champ(QStringLiteral("QRDBMedecin"), QStringLiteral("MEDECIN"), xMed, lMed);
    // Only five columns are fed with data; Ctrl PDA, reception, conforme, non conforme and comment
    // print empty.
    champ(QStringLiteral("QRDBProduction"), QStringLiteral("PRODUCTION"), xProd, lProd);
    // A vertical line stands at every column start except xNom, where the frame's left side is,
    // and xCh. The name and room therefore share one cell, matching the merged header.
    for (double x : {xSecu, xMed, xPda, xProd, xRec, xConf, xNonConf, xCom})
        rangee.stretch(d.addShape(QString(), report::ShapeKind::VerticalLine, x, 0, 0.2, 10));
    // The row frame spans the full 277 mm and is stretched with the separators when a long name
    // makes the row grow.
    rangee.stretch(d.addShape(QStringLiteral("QRCadreLigne"), report::ShapeKind::Rectangle, 0, 0, kL, 10));

    // Six signature boxes, then the time of printing.
    report::Band &s = summary();
    s.name = QStringLiteral("SummaryBand1");
    s.height = 38;
    const QString visas[] = {QStringLiteral("Visa pharmacien :"), QStringLiteral("Visa préparateur/trice"),
                             QStringLiteral("Visa livreur :"),   QStringLiteral("Visa IDE :"),
                             QStringLiteral("Visa IDE :"),       QStringLiteral("Visa pharmacien")};
    // Each of the six boxes is 277 / 6 ≈ 46.2 mm wide, side by side over the full width.
    const double lBoite = kL / 6;
    for (int i = 0; i < 6; ++i) {
        const double g = i * lBoite;
        s.addShape(QStringLiteral("QRCadreVisa%1").arg(i + 1), report::ShapeKind::Rectangle, g, 4, lBoite, 26);
        // The texts in each box are inset 1.5 mm on each side (width lBoite − 3).
        boite(s, QStringLiteral("QRDateVisa%1").arg(i + 1), g + 1.5, 5, lBoite - 3, 5, QStringLiteral("Date :"),
              police(9));
        boite(s, QStringLiteral("QRVisa%1").arg(i + 1), g + 1.5, 11, lBoite - 3, 5, visas[i], police(9));
    }
    // The print date appears once, at the end of the note under the signature boxes; the page foot
    // carries only the page number.
    dateImpression(s, 0, 32, 100);

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    numeroPage(p, kL - 40, 1.5);

    // Each run applies the page setup first, then reads the pharmacy's name, address and RESNOM
    // afresh from T_MISC.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::Rapports);
        m_pharmacie = colonneMisc(m_dm, "PHARMACIE");
        m_adresse = colonneMisc(m_dm, "ADRESSEPHARMACIE");
        m_resNom = colonneMisc(m_dm, "RESNOM");
        // Every run starts again from no patient listed.
        m_lignes = LignesLivraison(m_dm.ADOConnection1, options);
        // Cleared before refilling, so a preview followed by a print does not list the patients
        // twice.
        m_rows.clear();
        for (const LigneLivraison &l : m_lignes)
            m_rows.append({{QStringLiteral("NOPATIENT"), l.noPatient},
                           {QStringLiteral("NOMPATIENT"), l.nomPatient},
                           {QStringLiteral("NOSECU"), l.noSecu},
                           {QStringLiteral("MEDECIN"), l.medecin},
                           {QStringLiteral("NUMEROCHAMBRE"), l.chambre},
                           {QStringLiteral("PRODUCTION"),
                            options.dateProduction ? jourTexte(l.dateImpression) : QStringLiteral(" ")}});
    };
}

// ---------------------------------------------------------------------------
// The organizers to prepare.

std::vector<LignePreparation> LignesPreparation(db::Connection &dossier, rtl::TDateTime premier,
                                                rtl::TDateTime dernier)
{
    // The print history is loaded once, then asked for each patient in turn.
    Historiques h;
    h.Lit(dossier);
    std::vector<LignePreparation> lignes;
    const QString sql = QStringLiteral("select NOPATIENT, NOM, PRENOM from T_PATIENT where ACTIF <> 0 order by ") + db::ParNom(QStringLiteral("NOM"));
    QSqlQuery q = dossier.run(db::parseSql(sql), {});
    // Both bounds are floored to whole days and both are inclusive. With d1 = 100 and d2 = 106, a
    // history ending on day 99 gives a next start of 100 and is listed, while one ending on day
    // 106 gives 107 and is skipped.
    const rtl::TDateTime d1 = std::floor(premier), d2 = std::floor(dernier);
    while (q.next()) {
        const qint64 no = q.value(0).toLongLong();
        // DernierJourCouvert gives 0 for a patient whose history covers no day.
        const rtl::TDateTime fin = h.DernierJourCouvert(no);
        if (fin == 0)
            continue;   // never printed
        const rtl::TDateTime prochain = fin + 1;
        if (prochain < d1 || prochain > d2)
            continue;
        // The fields are in LignePreparation's order: number, name, first name, next start.
        lignes.push_back({no, q.value(1).toString(), q.value(2).toString(), prochain});
    }
    dossier.checkRead(q, sql);
    return lignes;
}

// premierAffiche and dernierAffiche are only printed in the title; the selection uses the day
// values premier and dernier.
TQRprepSemaine::TQRprepSemaine(TDatamodule1 &dm, rtl::TDateTime premier, rtl::TDateTime dernier,
                               const QString &premierAffiche, const QString &dernierAffiche)
    : m_dm(dm), m_premier(premier), m_dernier(dernier)
{
    // 190 mm is the width all the bands of this list are laid out on.
    constexpr double kLargeur = 190;
    title = QStringLiteral("Préparation des semainiers");
    page.units = report::Units::Millimetres;
    setRows(&m_rows);

    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 18;
    boite(t, QStringLiteral("QRTitre"), 0, 0, kLargeur, 9, QStringLiteral("Préparation des semainiers"),
          police(16, true))
        .alignment = Qt::AlignHCenter;
    boite(t, QStringLiteral("QRPeriode"), 0, 10, kLargeur, 6, premierAffiche + QStringLiteral(" - ") + dernierAffiche,
          police(11))
        .alignment = Qt::AlignHCenter;

    report::Band &c = columnHeader();
    c.name = QStringLiteral("ColumnHeaderBand1");
    c.height = 7;
    c.addShape(QStringLiteral("QRCadreTitres"), report::ShapeKind::Rectangle, 0, 0, kLargeur, 6.5);
    boite(c, QStringLiteral("QRTitreNom"), 1, 1, 120, 5, QStringLiteral("Nom du patient"), police(10, true));
    // The date title runs from x = 122 over 190 − 123 = 67 mm, ending 1 mm inside the frame drawn
    // above.
    boite(c, QStringLiteral("QRTitreDate"), 122, 1, kLargeur - 123, 5, QStringLiteral("Date de début du prochain pilulier"),
          police(10, true))
        .minSizePt = 7;

    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 10;
    // A long name takes a third line before it gets smaller, the row growing under it.
    report::GrowingRow &rangee = d.growingRow();
    auto champ = [&](const QString &nom, const QString &colonne, double g, double l) -> report::DataText & {
        auto &e = d.addDataText(nom, g, 1, colonne, police(10));
        e.autoSize = false;
        e.wordWrap = true;
        e.setGeometry(g, 1, l, 8.5);
        e.minSizePt = 7;
        rangee.grow(e);
        return e;
    };
    // Name from 1 to 61 mm, first name from 62 to 120 and next start from 122 to 182. The data
    // keys NOM, PRENOM and PROCHAIN are the ones onStart fills.
    champ(QStringLiteral("QRDBNom"), QStringLiteral("NOM"), 1, 60);
    champ(QStringLiteral("QRDBPrenom"), QStringLiteral("PRENOM"), 62, 58);
    champ(QStringLiteral("QRDBProchain"), QStringLiteral("PROCHAIN"), 122, 60);
    // A 0.2 mm rule at 9.8 mm, the bottom of the 10 mm row, separates the patients; it is handed
    // to the growing row rather than stretched like the note's lines.
    rangee.keepAtFoot(d.addShape(QStringLiteral("QRTrait"), report::ShapeKind::HorizontalLine, 0, 9.8, kLargeur, 0.2));

    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 7;
    // Unlike the note, this list prints the date and the page number in the foot of every page.
    dateImpression(p, 0, 1.5, 80);
    numeroPage(p, kLargeur - 40, 1.5);

    // The lines are recomputed at every run from the stored period, and the rows are cleared
    // first.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::Rapports);
        m_lignes = LignesPreparation(m_dm.ADOConnection1, m_premier, m_dernier);
        m_rows.clear();
        for (const LignePreparation &l : m_lignes)
            m_rows.append({{QStringLiteral("NOM"), l.nom},
                           {QStringLiteral("PRENOM"), l.prenom},
                           {QStringLiteral("PROCHAIN"), jourTexte(l.prochain)}});
    };
}

// ---------------------------------------------------------------------------
// The windows.

TFprintLivraison::TFprintLivraison(TDatamodule1 &dm, const QStringList &services, int serviceCourant,
                                   const QStringList &liste, const QVariantMap &parametres, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFprintLivraison"));
    setWindowTitle(QStringLiteral("Impression des livraisons"));
    const rtl::TDateTime aujourdhui = rtl::clock().today();
    auto *racine = new QVBoxLayout(this);
    racine->addWidget(new QLabel(QStringLiteral("Impression de la liste des semainiers imprimés pour la période"), this));
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("du"), this));
    // The default period runs from eight days ago to today, both included: with today as day 100,
    // days 92 to 100.
    DateDebut = boiteDate(this, aujourdhui - 8);
    dates->addWidget(DateDebut);
    dates->addWidget(new QLabel(QStringLiteral("au"), this));
    DateFin = boiteDate(this, aujourdhui);
    dates->addWidget(DateFin);
    // "+7" and "+14" set the end from the current start date: start + 6 and start + 13, so the
    // inclusive span is 7 or 14 days.
    Btn7 = new QPushButton(QStringLiteral("+7"), this);
    Btn14 = new QPushButton(QStringLiteral("+14"), this);
    dates->addWidget(Btn7);
    dates->addWidget(Btn14);
    dates->addStretch();
    racine->addLayout(dates);

    ComboTri = new QComboBox(this);
    ComboTri->addItems({QStringLiteral("Tri par ordre alphabétique"), QStringLiteral("Tri par chambre")});
    racine->addWidget(ComboTri);
    CBdateProduction = new QCheckBox(QStringLiteral("Impression de la date de production"), this);
    racine->addWidget(CBdateProduction);

    auto *groupe = new QGroupBox(QStringLiteral("Sélection des résidents :"), this);
    auto *g = new QVBoxLayout(groupe);
    ComboService = new QComboBox(groupe);
    // With no services given, the box holds only "<Tous les services>". Entry 0 always means every
    // service, since options() keeps a service only above index 0.
    ComboService->addItems(services.isEmpty() ? QStringList{QStringLiteral("<Tous les services>")} : services);
    // The box holds at least one entry, so the clamp's upper bound is never below 0; an
    // out-of-range index falls back to the nearest entry.
    ComboService->setCurrentIndex(std::clamp(serviceCourant, 0, ComboService->count() - 1));
    g->addWidget(ComboService);
    g->addWidget(new QLabel(QStringLiteral("ou"), groupe));
    ComboPatient = new QComboBox(groupe);
    // Entry 0 is "every patient", which is why the box's entries are one ahead of TabPatient.
    ComboPatient->addItem(QStringLiteral("<Tous les patients>"));
    {
        // The main list's patients in its order (its lines come from the main window).
        db::Dataset q(&dm.ADOConnection1);
        // The main list's lines are joined back into one statement, and each value is bound by its
        // name on a local cursor, which is closed once read.
        q.setSql(liste.join(QLatin1Char('\n')));
        for (auto it = parametres.cbegin(); it != parametres.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            // NOPATIENT is pushed in step with each box entry, keeping entry i + 1 matched to
            // TabPatient[i]; the query must return NOPATIENT, NOM and PRENOM.
            TabPatient.push_back(q.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
            ComboPatient->addItem(q.FieldByName(QStringLiteral("NOM")).asString() + QLatin1Char(' ')
                                  + q.FieldByName(QStringLiteral("PRENOM")).asString());
        }
        q.Close();
    }
    g->addWidget(ComboPatient);
    racine->addWidget(groupe);

    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnAnnuler);
    racine->addLayout(bas);

    connect(Btn7, &QPushButton::clicked, this, [this] { DateFin->setDate(DateDebut->date().addDays(6)); });
    connect(Btn14, &QPushButton::clicked, this, [this] { DateFin->setDate(DateDebut->date().addDays(13)); });
    // A service or a resident, not both.
    connect(ComboService, &QComboBox::activated, this, [this] { ComboPatient->setCurrentIndex(0); });
    // Choosing a resident sets the service box back to entry 0, which options() reads as every
    // service.
    connect(ComboPatient, &QComboBox::activated, this, [this] { ComboService->setCurrentIndex(0); });
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

OptionsLivraison TFprintLivraison::options() const
{
    OptionsLivraison o;
    // The date boxes give whole days; LignesLivraison floors them again and makes the end
    // exclusive at the next day.
    o.premier = rtl::fromDate(DateDebut->date());
    o.dernier = rtl::fromDate(DateFin->date());
    // Index 1 is "Tri par chambre"; any other index sorts by name.
    o.triChambre = ComboTri->currentIndex() == 1;
    o.dateProduction = CBdateProduction->isChecked();
    // texteService always carries the box's text for the title, while service is set only for an
    // actual service, above entry 0.
    o.texteService = ComboService->currentText();
    if (ComboService->currentIndex() > 0)
        o.service = ComboService->currentText();
    const int i = ComboPatient->currentIndex();
    // Entry i maps to TabPatient[i − 1]. Entry 0, or an entry beyond the table, leaves patient at
    // 0, which means every resident.
    if (i > 0 && size_t(i - 1) < TabPatient.size())
        o.patient = TabPatient[size_t(i - 1)];
    return o;
}

void TFprintLivraison::Imprimer()
{
    // Nothing is printed when DemandeImpression refuses.
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    // The note is built from the choices as they stand. ImprimeEtat is told not to show its own
    // dialog, and previews only when FprintDialog exists and asks for it.
    TQRlivraison etat(m_dm, options());
    OptionsImpression o;
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = this;
    ImprimeEtat(etat, o);
    // The window closes once ImprimeEtat returns.
    accept();
}

TFprepsemainier::TFprepsemainier(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFprepsemainier"));
    setWindowTitle(QStringLiteral("Préparation des semainiers"));
    const rtl::TDateTime aujourdhui = rtl::clock().today();
    auto *racine = new QGridLayout(this);
    racine->addWidget(new QLabel(QStringLiteral("Impression des semainiers qui démarrent à partir du :"), this), 0, 0);
    // The default period runs from tomorrow to a week from today, both ends included.
    DateDebut = boiteDate(this, aujourdhui + 1);
    racine->addWidget(DateDebut, 0, 1);
    racine->addWidget(new QLabel(QStringLiteral("Jusqu'au :"), this), 1, 0);
    DateFin = boiteDate(this, aujourdhui + 7);
    racine->addWidget(DateFin, 1, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer"), this);
    BtnFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    bas->addWidget(BtnImprimer);
    bas->addWidget(BtnFermer);
    racine->addLayout(bas, 2, 0, 1, 2);
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { Imprimer(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TFprepsemainier::Imprimer()
{
    if (!DemandeImpression(Imprimantepardefaut))
        return;
    // The titles print the date boxes' own texts, in their dd/MM/yyyy display format, next to the
    // day values used for the selection.
    TQRprepSemaine etat(m_dm, rtl::fromDate(DateDebut->date()), rtl::fromDate(DateFin->date()), DateDebut->text(),
                        DateFin->text());
    OptionsImpression o;
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = this;
    ImprimeEtat(etat, o);
    accept();
}

// Both destructors are defaulted here, in this source file.
TQRlivraison::~TQRlivraison() = default;

TQRprepSemaine::~TQRprepSemaine() = default;
