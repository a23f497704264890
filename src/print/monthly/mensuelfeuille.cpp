// TQRmodeleMensuel and TQRmodeleMensuelSupplement: the monthly card of one
// dose time and the sheets that continue its drug list.

#include "print/monthly/mensuelfeuille.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/format.h"
#include "print/organizer/feuilleorganiseur.h"
#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

using formulaire::etroite;
using formulaire::police;
using rtl::TDateTime;

namespace {

// Shown in a list row's name box when that position holds no organizer line, so unused rows still
// read as empty slots.
const QString Tirets = QStringLiteral("---");

/// The card's width between the margins, in millimetres.
constexpr double Largeur = 197;
/// Height of the header above the day rows.
constexpr double HauteurEntete = 79;
/// Pitch of the drug list's rows.
constexpr double Rangee = 7.4;
/// Top of the list's first row.
constexpr double HautListe = 4.6;
/// The box of the lines outside the organizer in the header: its top as
/// designed, its foot.
constexpr double HautHP = 44.5, BasHP = 78;
/// Where a day cell's numbers stand under its first lines, as designed.
constexpr double HautNumeros = 11, HauteurNumeros = 6;

/// Colours of the pieces-count boxes of dose times 1 to 4, as the dossier
/// stores colours (blue-green-red).
constexpr std::array<qint64, 4> CouleursHoraires = {15720137, 11527167, 13479414, 12830919};

/// One staged T_PRINT row of the sheet, with its compartment lines.
struct RangMensuel {
    // Index 0..3 is compartment 1..4, read from the columns OBS1..OBS4 and DETAIL1..DETAIL4 of the
    // T_PRINT row.
    std::array<QString, 4> obs, detail;
    // Left empty when the NBCACHETn column is null, so the count box then prints nothing rather
    // than a zero.
    std::array<std::optional<double>, 4> nbCachet;
    // Filled by litRangs from the T_DETAILPRINT rows whose NOPRINT matches this row; a NODISTRI
    // outside 1..4 never reaches it.
    std::array<QStringList, 4> lignes;   // the cell's T_DETAILPRINT lines as mini-HTML, in order
};

/// The customisable parts of the card (T_MISC), read once.
struct Choix {
    std::array<int, 7> libZ{};   // PPLIBZ1 .. PPLIBZ7
    // A value that no switch case names, including the default 0, prints an empty text or no
    // picture, except where texteZoneCase treats 0 as the dose-time choice.
    int libObs1 = 0, libObs2 = 0, photoTete = 0, photoAlveole = 0, libAlveole = 0, alveoleZ1 = 0, alveoleZ2 = 0;
};

/// An arrow pointing up to the cutting line.
QImage FlecheDecoupe()
{
    // A 48 by 64 white image with a black triangle tip at the top. The 16-wide shaft starts at y
    // 27, one pixel inside the head's base at 28, so no gap shows between them.
    QImage im(48, 64, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tete;
    tete.moveTo(24, 2);
    tete.lineTo(44, 28);
    tete.lineTo(4, 28);
    tete.closeSubpath();
    p.fillPath(tete, Qt::black);
    p.fillRect(QRectF(16, 27, 16, 35), Qt::black);
    return im;
}

// One report class builds both the monthly card and its supplement; m_supplement picks the bands,
// the column count and how the outside-organizer box is filled.
class FeuilleMensuelle : public report::Report {
public:
    // A supplement's page is raised to at least 2 because page 1 is the card, e.g. c.page 1 gives
    // 2 and 3 stays 3. listee offsets the list by this page.
    FeuilleMensuelle(const ContexteFeuilleMensuelle &c, bool supplement)
        : m_dm(c.dm), m_carte(c.carte), m_horaire(c.horaire), m_page(supplement ? std::max(2, c.page) : 1),
          m_titre(c.titre), m_supplement(supplement)
    {
        title = supplement ? QStringLiteral("Feuille supplémentaire du semainier mensuel")
                           : QStringLiteral("Semainier mensuel");
        page.units = report::Units::Millimetres;
        const GroupeEtat groupe = supplement ? GroupeEtat::SupplementMensuel : GroupeEtat::CartesEtEtiquettes;
        MiseEnPage(*this, groupe);
        // Each run of the report sets the page up again and re-reads every table, so a report
        // built once prints the data as it stands at print time.
        onStart = [this, groupe] {
            MiseEnPage(*this, groupe);
            litTout();
        };
        // The supplement prints its header once in the title band, with the cutting guide in a
        // child band under it. The card repeats it as a page header above one detail band per
        // staged row.
        report::Band &h = supplement ? titleBand() : pageHeader();
        h.name = supplement ? QStringLiteral("QRBandTitre") : QStringLiteral("QRBandeEntete");
        entete(h);
        if (supplement) {
            guideDecoupe(h.child());
        } else {
            // The detail band iterates m_rows. It is a member, so the pointer stays valid, and
            // litRangs refills it at each start.
            setRows(&m_rows);
            cellules(detail());
        }
    }

private:
    // --------------------------------------------------------- reading

    void litTout()
    {
        m_entete = formulaire::LitEntete(m_dm, true);
        db::Dataset &misc = m_dm.ADOmisc;
        // Reads an integer option from the current ADOmisc record. Unknown values fall to the
        // switches' default cases.
        auto choix = [&](const QString &c) { return int(formulaire::entier(misc, c)); };
        for (int i = 1; i <= 7; ++i)
            m_choix.libZ[size_t(i - 1)] = choix(QStringLiteral("PPLIBZ%1").arg(i));
        m_choix.libObs1 = choix(QStringLiteral("PPLIBOBS1"));
        m_choix.libObs2 = choix(QStringLiteral("PPLIBOBS2"));
        m_choix.photoTete = choix(QStringLiteral("PPPHOTOTETE"));
        m_choix.photoAlveole = choix(QStringLiteral("PPPHOTOALVEOLE"));
        m_choix.libAlveole = choix(QStringLiteral("PPLIBALVEOLE"));
        m_choix.alveoleZ1 = choix(QStringLiteral("PPALVEOLEZ1"));
        m_choix.alveoleZ2 = choix(QStringLiteral("PPALVEOLEZ2"));
        // HDIV5..HDIV8 go to m_heures[0..3] and head columns 5 to 8. A zero time leaves the
        // heading empty; e.g. 0.5 of a day formats as "12:00".
        for (int i = 5; i <= 8; ++i) {
            const double h = formulaire::reel(m_dm.ADOpatient, QStringLiteral("HDIV%1").arg(i));
            m_heures[size_t(i - 5)] = h != 0 ? rtl::FormatDateTime(QStringLiteral("hh:nn"), h) : QString();
        }
        // A picture that cannot be read is left empty.
        const QString &logo = m_entete.logoDossier;
        // The logo file is read only when the header or the cells are set to show it (choice 2)
        // and the dossier names one.
        const bool veutLogo = m_choix.photoTete == 2 || m_choix.photoAlveole == 2;
        m_logo = veutLogo && !logo.isEmpty() ? ChargeImageFichier(logo) : QImage();
        // floor drops the time of day from now, so only the date prints after "Préparé le".
        m_preparation = QStringLiteral("Préparé le ") + rtl::DateToStr(std::floor(rtl::clock().now()))
            + QStringLiteral(" par ") + UtilisateurCourant;
        // The supplement has no day rows, so T_PRINT and T_DETAILPRINT are not read for it.
        if (!m_supplement)
            litRangs();
    }

    /// The staged rows in the order they were added, with their compartment lines.
    void litRangs()
    {
        // Both are cleared because onStart runs again on each print; without this the rows of an
        // earlier run would be repeated.
        m_rangs.clear();
        m_rows.clear();
        db::Dataset p(&m_dm.ADOConnection1);
        p.setSql(QStringLiteral("select * from T_PRINT order by NOPRINT"));
        p.Open();
        db::Dataset d(&m_dm.ADOConnection1);
        // Only the detail lines with VALIDE = 0 are taken, in NODETAILPRINT order, which is the
        // order they print in a cell.
        d.setSql(QStringLiteral("select * from T_DETAILPRINT where VALIDE = 0 order by NODETAILPRINT"));
        d.Open();
        // Maps each row's NOPRINT to its index in m_rangs. A repeated NOPRINT sends its details to
        // the later row only.
        std::map<qint64, size_t> parNo;
        for (p.First(); !p.Eof(); p.Next()) {
            RangMensuel r;
            for (int s = 1; s <= 4; ++s) {
                const size_t x = size_t(s - 1);
                r.obs[x] = p.FieldByName(QStringLiteral("OBS%1").arg(s)).asString();
                r.detail[x] = p.FieldByName(QStringLiteral("DETAIL%1").arg(s)).asString();
                const db::Field n = p.FieldByName(QStringLiteral("NBCACHET%1").arg(s));
                if (!n.isNull())
                    r.nbCachet[x] = n.asFloat();
            }
            parNo[p.FieldByName(QStringLiteral("NOPRINT")).asLargeInt()] = m_rangs.size();
            // Each report row carries only the index "I", read back into m_courant by the detail
            // band's beforePrint.
            m_rows.append({{QStringLiteral("I"), int(m_rangs.size())}});
            m_rangs.push_back(std::move(r));
        }
        for (d.First(); !d.Eof(); d.Next()) {
            const auto it = parNo.find(d.FieldByName(QStringLiteral("NOPRINT")).asLargeInt());
            const int s = d.FieldByName(QStringLiteral("NODISTRI")).asInteger();
            // A detail whose NOPRINT has no staged row, or whose NODISTRI is not 1 to 4, is
            // dropped without notice.
            if (it == parNo.end() || s < 1 || s > 4)
                continue;
            QStringList &lignes = m_rangs[it->second].lignes[size_t(s - 1)];
            const QString couleur = CouleurLigne(d.FieldByName(QStringLiteral("AUBESOIN")).asBoolean(),
                                                 d.FieldByName(QStringLiteral("MANUEL")).asBoolean(),
                                                 d.FieldByName(QStringLiteral("HORSPIL")).asBoolean());
            // An empty colour falls back to black. The label is cut to 24 characters and stripped
            // of tags before being wrapped in FONT, and <br> stacks the lines.
            lignes << QStringLiteral("<FONT color=\"") + (couleur.isEmpty() ? QStringLiteral("#000000") : couleur)
                    + QStringLiteral("\"> ") + SansBalises(d.FieldByName(QStringLiteral("LIBELLE")).asString().left(24))
                    + QStringLiteral("</FONT><br>");
        }
    }

    // --------------------------------------------------------- texts

    QString sexeNaissance() const
    {
        // Works on a copy, so forcing the birth and sex line here leaves m_entete as read for
        // every other line.
        formulaire::Entete e = m_entete;
        e.imprimerNaissanceSexe = true;
        return e.ligneNaissance();
    }
    QString serviceChambreLit() const
    {
        // Keeps its trailing space; a missing field leaves a double space.
        return m_entete.service + QLatin1Char(' ') + m_entete.chambre + QLatin1Char(' ') + m_entete.lit
            + QLatin1Char(' ');
    }
    QString chambre() const { return QStringLiteral("Ch:") + m_entete.chambre; }

    // Selectors 1 to 4 give the resident name field, name then first name, first name then name,
    // or the pharmacy; anything else gives an empty line.
    QString lignePatient(int choix) const
    {
        switch (choix) {
        case 1: return m_entete.resnom;
        case 2: return m_entete.nom + QLatin1Char(' ') + m_entete.prenom;
        case 3: return m_entete.prenom + QLatin1Char(' ') + m_entete.nom;
        case 4: return m_entete.pharmacie;
        default: return QString();
        }
    }
    /// Zone z (1, 2) of cell s (1..4): the dose time and the day's remark, or the resident.
    QString texteZoneCase(int s, int z) const
    {
        const RangMensuel *r = rang();
        const QString obs = r ? r->obs[size_t(s - 1)] : QString();
        const int choix = z == 1 ? m_choix.alveoleZ1 : m_choix.alveoleZ2;
        // True for zone 1 when its selector is 0, and for zone 2 when its selector is not 0. With
        // both at 0, zone 1 shows the title plus the cell's remark and zone 2 the resident.
        const bool horaire = (z == 1) == (choix == 0);
        return horaire ? m_titre + QLatin1Char(' ') + obs : m_entete.nomPrenom();
    }
    QString ligneInformation(int choix) const
    {
        switch (choix) {
        case 1: return sexeNaissance();
        case 2: return serviceChambreLit();
        case 3: return QStringLiteral("Médecin : ") + m_entete.medecin;
        case 4: return m_preparation;
        case 5: return chambre();
        default: return QString();
        }
    }
    static QString observation(const LigneMensuelle &e, int choix)
    {
        switch (choix) {
        case 1: return e.Commentaire;
        case 2: return e.DCI;
        case 3: return e.ObsMedoc;
        case 4: return e.LotPeremption;
        case 5: return e.Aspect;
        default: return QString();
        }
    }

    /// The line listed at position p of this sheet, or nullptr for "---".
    const LigneMensuelle *listee(int p) const
    {
        // Position p on page m_page maps to line LignesParListe*(m_page-1)+p, e.g. page 2,
        // position 1 gives LignesParListe+1. A line not given in the organizer yields nullptr,
        // like a missing one.
        const LigneMensuelle *e = m_carte.ligne(LignesParListe * (m_page - 1) + p);
        return e && e->pilulier() ? e : nullptr;
    }

    /// The outside-organizer box's lines: mini-HTML on the card, plain text
    /// on its supplement.
    QStringList lignesHorsPilulier() const
    {
        QStringList t;
        for (const LigneMensuelle &e : m_carte.tabdis) {
            // Only lines flagged Hp or AuBesoin go in the box; every other line is skipped.
            if (!e.Hp && !e.AuBesoin)
                continue;
            if (m_supplement) {
                t += e.NomMedicament.left(20) + QLatin1Char(' ') + PosologieMensuelle(e, false);
            } else {
                // The third argument is always true here, so every line in this box is coloured as
                // given outside the organizer.
                t += QStringLiteral("<FONT color=\"") + CouleurLigne(e.AuBesoin, e.Manuel, true)
                    + QStringLiteral("\"> ") + SansBalises(e.NomMedicament.left(20)) + QLatin1Char(' ')
                    + SansBalises(PosologieMensuelle(e, true)) + QStringLiteral("</FONT><br>");
            }
        }
        return t;
    }

    // --------------------------------------------------------- the header

    void entete(report::Band &h)
    {
        // The header keeps a fixed height; the patient-line shift in beforePrint moves elements
        // inside it without growing it.
        h.setHeightMm(HauteurEntete);

        // The numbered list.
        const double larg = 120;
        // The card has eight quantity columns 4.8 mm wide, the supplement five 7.6 mm wide. They
        // end at 81 + 38.4 and 81 + 38 mm, both inside the list's 120 mm frame.
        const int colonnes = m_supplement ? 5 : 8;
        const double xQte = 81;
        const double lQte = m_supplement ? 7.6 : 4.8;
        // Tall enough for every list row below the heading strip, plus 0.6 mm.
        auto &cadre = h.addShape(QStringLiteral("cadreListe"), report::ShapeKind::Rectangle, 0, 0, larg,
                                 HautListe + LignesParListe * Rangee + 0.6);
        cadre.penWidthPx = 1.5;
        h.addLabel(QStringLiteral("titreMedicament"), 17, 0.5, QStringLiteral("Médicament"), police(8, true));
        static const char *const titres[4] = {"M", "M", "S", "N"};
        for (int t = 1; t <= colonnes; ++t) {
            auto &c = formulaire::boite(h, QStringLiteral("QRtitreHoraire%1").arg(t), xQte + (t - 1) * lQte, 0.6,
                                        lQte, 3.4, QString(), etroite(t <= 4 ? 8 : 6, true));
            c.alignment = Qt::AlignCenter;
            c.minSizePt = 5;
            c.keepWhole = true;
            // Columns 1 to 4 take fixed letters. A supplement's fifth column shows "+"; the card's
            // columns 5 to 8 show an hour or a plus sign.
            c.onPrint = [this, t](QString &s) {
                if (t <= 4)
                    s = QLatin1String(titres[t - 1]);
                else if (m_supplement)
                    s = QStringLiteral("+");
                else {
                    // The patient's hour, unless a line of the list is given at another.
                    const QString &heure = m_heures[size_t(t - 5)];
                    // The hour prints only when HDIV gave one and toutesAHeure accepts it for this
                    // column; otherwise the column shows a plus sign.
                    s = !heure.isEmpty() && m_carte.toutesAHeure(t, heure) ? heure : QStringLiteral("  +  ");
                }
            };
        }
        h.addShape(QStringLiteral("ligneListe"), report::ShapeKind::HorizontalLine, 0, HautListe - 0.2, larg, 0);
        for (int p = 1; p <= LignesParListe; ++p) {
            // Row tops step by the row pitch from the list top, e.g. p = 3 gives 4.6 + 2 × 7.4 =
            // 19.4 mm.
            const double y = HautListe + (p - 1) * Rangee;
            const QString n = QString::number(p);
            auto &no = formulaire::boite(h, QStringLiteral("QRN") + n, 0, y, 5, 3.2, QString(), police(8, true));
            no.alignment = Qt::AlignRight;
            no.onPrint = [this, p](QString &s) {
                // Prints the line's number across all sheets, not its position on this one, and
                // nothing for an empty slot.
                s = listee(p) ? QString::number(LignesParListe * (m_page - 1) + p) : QString();
            };
            formulaire::boite(h, QStringLiteral("QRmarque") + n, 5.3, y, 4, 3.2, QString(), police(7, true)).onPrint
                = [this, p](QString &s) {
                      const LigneMensuelle *e = listee(p);
                      // "*" marks a discontinuous line and a space any other; "P" is appended when
                      // the line is to be crushed.
                      s = !e ? QString() : (e->Discontinu ? QStringLiteral("*") : QStringLiteral(" "))
                              + (e->Apiler ? QStringLiteral("P") : QString());
                  };
            auto &photo = h.addPicture(QStringLiteral("QRphoto") + n, 9.5, y + 0.2, 7, Rangee - 0.6);
            photo.stretch = true;
            photo.keepProportions = true;
            photo.center = true;
            // Kept so the band's beforePrint can give each row's picture the photo of the line
            // printed there.
            m_photos[size_t(p - 1)] = &photo;
            auto &nom = formulaire::boite(h, QStringLiteral("QRM") + n, 17, y, xQte - 17.5, 3.2, QString(), police(8));
            nom.minSizePt = formulaire::PlancherTexte;
            // Captures the label itself so that bold can follow each line: on for a discontinuous
            // line, off otherwise.
            nom.onPrint = [this, p, &nom](QString &s) {
                const LigneMensuelle *e = listee(p);
                s = e ? e->NomMedicament : Tirets;
                nom.font.bold = e && e->Discontinu;
            };
            auto &obs1 = formulaire::boite(h, QStringLiteral("QRobs1_") + n, 17, y + 3.1, xQte - 17.5, 2.2,
                                           QString(), police(6, false, true));
            obs1.minSizePt = 5;
            obs1.onPrint = [this, p](QString &s) {
                const LigneMensuelle *e = listee(p);
                s = e ? observation(*e, m_choix.libObs1) : QString();
            };
            auto &obs2 = formulaire::boite(h, QStringLiteral("QRobs2_") + n, 17, y + 5.1, xQte - 17.5, 2.2,
                                           QString(), police(6));
            obs2.minSizePt = 5;
            obs2.onPrint = [this, p](QString &s) {
                const LigneMensuelle *e = listee(p);
                s = e ? observation(*e, m_choix.libObs2) : QString();
            };
            for (int t = 1; t <= colonnes; ++t) {
                auto &q = formulaire::boite(h, QStringLiteral("QRQ%1_%2").arg(p).arg(t), xQte + (t - 1) * lQte,
                                            y + 1.5, lQte, 4, QString(), etroite(8));
                q.alignment = Qt::AlignCenter;
                q.minSizePt = 5;
                q.keepWhole = true;
                q.onPrint = [this, p, t, &q](QString &s) {
                    const LigneMensuelle *e = listee(p);
                    // A quantity box is framed only when its row holds a line, so empty rows show
                    // no empty boxes.
                    q.setFramed(e != nullptr);
                    s = e ? quantiteListe(*e, t) : QString();
                };
            }
            // Even rows get a light grey fill, sent behind the row's texts so they stay readable.
            if (p % 2 == 0) {
                auto &fond = h.addShape(QStringLiteral("fondListe") + n, report::ShapeKind::Rectangle, 0.3, y,
                                        larg - 0.6, Rangee);
                fond.penStyle = Qt::NoPen;
                fond.brush = QColor(238, 238, 238);
                fond.sendToBack();
            }
        }

        // The right-hand block.
        const double x = 122;
        h.addLabel(QStringLiteral("QRperiode"), x, 0, QString(), police(10, true)).onPrint = [this](QString &s) {
            // The period covers 28 days: the start date and the day 27 days later.
            s = rtl::DateToStr(m_carte.Debut) + QStringLiteral(" - ") + rtl::DateToStr(m_carte.Debut + 27);
        };
        auto &titre = formulaire::boite(h, QStringLiteral("QRtitre"), x, 4.5, 52, 7, QString(), police(16, true));
        titre.minSizePt = 8;
        titre.keepWhole = true;
        titre.onPrint = [this](QString &s) { s = m_titre; };
        // The three patient lines: a name too long for its line takes two,
        // and the lines under it go lower.
        const std::array<double, 3> yPatient = {12, 17.5, 21.5};
        for (int i = 1; i <= 3; ++i)
            m_zonesEntete[size_t(i - 1)]
                .declare(h, QStringLiteral("QRlibZ%1").arg(i), QRectF(x, yPatient[size_t(i - 1)], 46, i == 1 ? 5.2 : 4),
                         46, police(i == 1 ? 12 : 9, i == 1))
                .onPrint = [this, i](QString &s) { s = lignePatient(m_choix.libZ[size_t(i - 1)]); };
        for (int i = 4; i <= 7; ++i) {
            auto &l = formulaire::boite(h, QStringLiteral("QRlibZ%1").arg(i), x, 25.5 + (i - 4) * 3.6, 75, 3.5,
                                        QString(), police(8));
            l.minSizePt = formulaire::PlancherTexte;
            l.onPrint = [this, i](QString &s) { s = ligneInformation(m_choix.libZ[size_t(i - 1)]); };
            m_sousZones.push_back(&l);
        }
        auto &comm = formulaire::boite(h, QStringLiteral("QRcommentaire"), x, 40, 75, 3.6, QString(),
                                       police(8, false, true));
        comm.minSizePt = formulaire::PlancherTexte;
        comm.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
        m_sousZones.push_back(&comm);
        auto &image = h.addPicture(QStringLiteral("QRImagePatient"), 176, 0, 21, 20);
        image.stretch = true;
        image.keepProportions = true;
        image.center = true;
        auto &disque = h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, 169, 13, 6, 6);
        auto &pageLbl = formulaire::boite(h, QStringLiteral("QRpage"), 176, 21, 21, 3.6, QString(), police(8));
        pageLbl.alignment = Qt::AlignRight;
        pageLbl.onPrint = [this](QString &s) {
            // Pages are counted over the whole card, so the supplement of page 2 reads "Page 2/n".
            s = QStringLiteral("Page %1/%2").arg(m_page).arg(m_carte.pages());
        };

        // The box of the lines given outside the organizer, down to the foot
        // of the header: the lines that hold there, then one that sends to
        // the list naming them all.
        auto &cadreHP = h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, x, HautHP, Largeur - x,
                                   BasHP - HautHP);
        auto &titreHP = h.addLabel(QStringLiteral("titreHP"), x + 1, HautHP + 0.5,
                                   QStringLiteral("Autres prescriptions (Hors piluliers) :"), police(8, true));
        report::RichText *rich = nullptr;
        report::Label *plain = nullptr;
        report::Element *lignesHP = nullptr;
        // The supplement gets a wrapped plain label and the card a rich text with coloured lines;
        // lignesHP points at whichever exists.
        if (m_supplement) {
            plain = &formulaire::boite(h, QStringLiteral("QRHP"), x + 1, HautHP + 4.5, Largeur - x - 2,
                                       BasHP - HautHP - 5, QString(), police(9));
            plain->wordWrap = true;
            plain->minSizePt = formulaire::PlancherTexte;
            lignesHP = plain;
        } else {
            rich = &h.add<report::RichText>(QStringLiteral("QRRich"));
            rich->setGeometry(x + 1, HautHP + 4.5, Largeur - x - 2, BasHP - HautHP - 5);
            rich->minSizePt = formulaire::PlancherTexte;
            lignesHP = rich;
        }

        // The captured elements belong to band h, which lives as long as the report, so the
        // references stay valid at each print.
        h.beforePrint = [this, &image, &disque, &cadreHP, &titreHP, lignesHP, rich, plain](report::Band &, bool &) {
            double plusBas = 0;
            for (size_t i = 0; i < 3; ++i)
                plusBas += m_zonesEntete[i].place(lignePatient(m_choix.libZ[i]), plusBas);
            // A patient line on several lines moves the lines under it down,
            // and the top of the box under them; the box keeps its foot.
            for (size_t i = 0; i < m_sousZones.size(); ++i)
                m_sousZones[i]->top = (i < 4 ? 25.5 + double(i) * 3.6 : 40) + plusBas;
            cadreHP.top = HautHP + plusBas;
            // The foot stays at BasHP, so the box shrinks by the shift, e.g. 4 mm gives a top of
            // 48.5 and a height of 29.5 mm.
            cadreHP.height = BasHP - cadreHP.top;
            titreHP.top = HautHP + 0.5 + plusBas;
            lignesHP->top = HautHP + 4.5 + plusBas;
            // Kept at least 1 mm high even when the shift leaves no room.
            lignesHP->height = std::max(1.0, BasHP - 0.5 - lignesHP->top);
            disque.brush = report::storedColorOrWhite(m_entete.couleur);
            // Header picture: 1 is the patient photo, 2 the dossier logo, anything else none.
            image.image = m_choix.photoTete == 1 ? m_entete.photo : m_choix.photoTete == 2 ? m_logo : QImage();
            for (int p = 1; p <= LignesParListe; ++p) {
                const LigneMensuelle *e = listee(p);
                m_photos[size_t(p - 1)]->image = e ? e->Photo : QImage();
            }
            // Counts the lines not given in the organizer; only the supplement's font choice uses
            // this count.
            const int hors = int(std::count_if(m_carte.tabdis.begin(), m_carte.tabdis.end(),
                                               [](const LigneMensuelle &e) { return !e.pilulier(); }));
            if (rich) {
                // The card's font follows the total number of lines (9 pt up to six, else 7 pt),
                // while the supplement's follows the outside-organizer count (9 pt up to seven).
                rich->font = police(m_carte.tabdis.size() <= 6 ? 9 : 7);
                // The box size in millimetres is scaled by unitMm() before being passed, together
                // with the smallest allowed font size.
                rich->html = RichTexteHorsPilulier(lignesHorsPilulier(), rich->font,
                                                   QSizeF(rich->width, rich->height) * unitMm(), rich->minSizePt);
            }
            if (plain) {
                plain->font = police(hors <= 7 ? 9 : 7);
                plain->caption = TexteHorsPilulierBorne(lignesHorsPilulier(), plain->font,
                                                        QSizeF(plain->width, plain->height) * unitMm(),
                                                        plain->minSizePt);
            }
        };
    }

    QString quantiteListe(const LigneMensuelle &e, int t) const
    {
        // On the card, each column shows its first quantity through TexteDose, blank when it is
        // zero.
        if (!m_supplement) {
            const double q = e.premiereQuantite(t);
            return q != 0 ? TexteDose(q) : QString();
        }
        if (t <= 4) {
            const double q = e.premiereQuantite(t);
            return q != 0 ? QuantiteSupplement(q) : QString();
        }
        // The fifth column stands for slots 5 to 8 of the first day: ">>" when any of them has a
        // dose, otherwise blank.
        for (int i = 5; i <= 8; ++i)
            if (e.Jour[0][size_t(i - 1)] != 0)
                return QStringLiteral(">>");
        return QString();
    }

    // --------------------------------------------------------- the day rows

    const RangMensuel *rang() const
    {
        // A negative or out-of-range m_courant gives nullptr, and every cell callback then prints
        // its empty or default text.
        return m_courant >= 0 && m_courant < int(m_rangs.size()) ? &m_rangs[size_t(m_courant)] : nullptr;
    }
    /// The numbers of the drugs to put in cell s (1..4), "NEANT" when none.
    QString texteNumeros(int s) const
    {
        const RangMensuel *r = rang();
        const QString detail = r ? r->detail[size_t(s - 1)] : QString();
        // An empty detail prints "NEANT"; otherwise it is prefixed, e.g. "12" prints as "Pr:12".
        return detail.isEmpty() ? QStringLiteral("NEANT") : QStringLiteral("Pr:") + detail;
    }

    void cellules(report::Band &d)
    {
        d.name = QStringLiteral("QRdetail");
        // The band height comes from the label height setting; beforePrint sizes the frames and
        // pictures from it.
        d.setHeightMm(HauteurEtiquetteMm());
        const QImage piler = PictoPiler();
        // Four cells share the width, 49.25 mm each; each frame is 0.8 mm narrower, which leaves a
        // gap between cells.
        const double larg = Largeur / 4;
        for (int s = 1; s <= 4; ++s) {
            const size_t x = size_t(s - 1);
            const double gauche = larg * (s - 1);
            auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(s), report::ShapeKind::Rectangle, gauche, 0.3,
                                     larg - 0.8, 27.8);
            cadre.penWidthPx = 1.5;
            m_cadres[x] = &cadre;
            // The dose time and the resident, each on one line, or two when
            // too long (the name), what is under them lower.
            for (int z = 1; z <= 2; ++z)
                m_zonesCase[x][size_t(z - 1)]
                    .declare(d, QStringLiteral("QROBS%1_%2").arg(s).arg(z),
                             QRectF(gauche + 1, z == 1 ? 0.6 : 4.2, larg - 7.5, 3.6), larg - 7.5, etroite(9, z == 1))
                    .onPrint = [this, s, z](QString &t) { t = texteZoneCase(s, z); };
            auto &info = formulaire::boite(d, QStringLiteral("QRlibAlveole%1").arg(s), gauche + 1, 7.8, 33, 3,
                                           QString(), etroite(7));
            info.minSizePt = 5;
            // Information line: 1 is birth and sex, 2 is service, room and bed, 3 is the room;
            // anything else prints a single space.
            info.onPrint = [this](QString &t) {
                switch (m_choix.libAlveole) {
                case 1: t = sexeNaissance(); break;
                case 2: t = serviceChambreLit(); break;
                case 3: t = chambre(); break;
                default: t = QStringLiteral(" "); break;
                }
            };
            m_infos[x] = &info;
            // The numbers of the drugs to put in: every one of them is printed.
            auto &numeros = formulaire::boite(d, QStringLiteral("QRDBdetail%1").arg(s), gauche + 1, HautNumeros, 33,
                                              HauteurNumeros, QString(), etroite(8, true));
            numeros.wordWrap = true;
            numeros.minSizePt = formulaire::PlancherTexte;
            numeros.keepWhole = true;
            numeros.onPrint = [this, s, &numeros](QString &t) {
                const RangMensuel *r = rang();
                t = texteNumeros(s);
                // A detail of 24 characters or more drops the font to 7 pt, so long lists of
                // numbers fit before the box has to grow.
                numeros.font.sizePt = r && r->detail[size_t(s - 1)].size() >= 24 ? 7 : 8;
            };
            m_numeros[x] = &numeros;
            // The lines given outside the organizer that day: none is left out.
            auto &rich = d.add<report::RichText>(QStringLiteral("QRRT%1").arg(s));
            rich.setGeometry(gauche + 1, 17.2, 33, 10.6);
            rich.font = etroite(7);
            rich.minSizePt = formulaire::PlancherTexte;
            rich.keepWhole = true;
            m_lignes[x] = &rich;

            auto &cpt = formulaire::boite(d, QStringLiteral("QRNBCACHET%1").arg(s), gauche + 35, 11, 12.5, 5,
                                          QString(), etroite(9, true));
            cpt.alignment = Qt::AlignCenter;
            cpt.setFramed(true);
            cpt.transparent = false;
            // The count box takes the fixed colour of dose times 1 to 4; any later time leaves it
            // white.
            cpt.background = m_horaire <= 4 ? report::colorFromBgr(CouleursHoraires[size_t(m_horaire - 1)])
                                            : QColor(Qt::white);
            cpt.onPrint = [this, s](QString &t) {
                const RangMensuel *r = rang();
                if (!r) {
                    t = QString();
                    return;
                }
                const size_t i = size_t(s - 1);
                if (r->detail[i].contains(MarqueQuantiteInconnue))
                    t = QStringLiteral("??");
                else
                    t = r->nbCachet[i] ? rtl::FormatFloat(QStringLiteral("#.##"), *r->nbCachet[i]) : QString();
            };
            auto &im = d.addPicture(QStringLiteral("QRImageP%1").arg(s), gauche + 35, 16.8, 12.5, 10.8);
            im.stretch = true;
            im.keepProportions = true;
            im.center = true;
            m_images[x] = &im;
            auto &pil = d.addPicture(QStringLiteral("QRpiler%1").arg(s), gauche + larg - 5.5, 0.8, 4, 4);
            pil.stretch = true;
            m_pilers[x] = &pil;
        }
        // Runs before each detail row prints and sets m_courant, which the cells' onPrint
        // callbacks read through rang().
        d.beforePrint = [this, piler](report::Band &band, bool &) {
            const report::ReportRows *r = rows();
            // With no rows, or past the last one, the current row becomes -1 and the cells print
            // empty.
            m_courant = r && !r->eof() ? r->value(QStringLiteral("I")).toInt() : -1;
            const double h = band.heightMm();
            const bool aPiler = m_carte.aPiler();
            QImage im;
            // Cell picture: 1 is the patient photo, 2 the logo, 3 the pictogram of dose times 1 to
            // 4; any other choice or a later time gives none.
            switch (m_choix.photoAlveole) {
            case 1: im = m_entete.photo; break;
            case 2: im = m_logo; break;
            case 3:
                if (m_horaire <= 4) {
                    static const std::array<QImage (*)(), 4> pictos = {PictoMatin, PictoMidi, PictoSoir, PictoNuit};
                    im = pictos[size_t(m_horaire - 1)]();
                }
                break;
            default: break;
            }
            const RangMensuel *rg = rang();
            for (size_t c = 0; c < 4; ++c) {
                QString t;
                if (rg) {
                    // Three lines, then one mark for the rest: the table names them all.
                    const QStringList &l = rg->lignes[c];
                    // At most three lines print in a cell; five lines give the first three
                    // followed by " +++ Voir tableau".
                    for (qsizetype i = 0; i < l.size() && i < 3; ++i)
                        t += l[i];
                    if (l.size() > 3)
                        t += QStringLiteral(" +++ Voir tableau");
                }
                report::RichText &lignes = *m_lignes[c];
                lignes.html = RichTexteFeuille(t, lignes.font);
                report::Label &numeros = *m_numeros[c];

                // The numbers and the day's lines print whole: under the two
                // lines and the information line they keep the room they need
                // at the floor at least, and a long name above them takes
                // only what is left (the engine then cuts it after a word).
                const double bas = h - 0.6;
                report::FontSpec plancher = numeros.font;
                plancher.sizePt = formulaire::PlancherTexte;
                // The height the numbers need at the smallest font, wrapped to the box width and
                // bounded by the cell's floor.
                const double numerosMin =
                    formulaire::HauteurTexte(texteNumeros(int(c) + 1), plancher, numeros.width, bas);
                plancher = lignes.font;
                plancher.sizePt = formulaire::PlancherTexte;
                const double lignesMin =
                    t.isEmpty() ? 0 : formulaire::HauteurRichTexte(lignes.html, plancher, lignes.width, bas) + 0.2;
                const double plusBasMax = bas - HautNumeros - numerosMin - lignesMin;
                double plusBas = 0;
                for (size_t z = 0; z < 2; ++z) {
                    formulaire::NomDeCase &zone = m_zonesCase[c][z];
                    const QString texte = texteZoneCase(int(c) + 1, int(z) + 1);
                    // Fonts step down with length: 26 characters or more print at 7 pt, 22 to 25
                    // at 8 pt, shorter texts at 9 pt.
                    zone.label()->font.sizePt = texte.size() >= 26 ? 7 : texte.size() >= 22 ? 8 : 9;
                    const double avant = plusBas;
                    // Each zone may grow only by what the earlier one left of the allowance, never
                    // by a negative amount.
                    plusBas += zone.place(texte, avant, std::max(0.0, plusBasMax - avant));
                }
                m_infos[c]->top = 7.8 + plusBas;
                // The numbers in their box as designed when the lines under
                // them have their room, else in the least that holds them.
                numeros.top = HautNumeros + plusBas;
                const double reste = bas - numeros.top - lignesMin;
                numeros.height = reste >= HauteurNumeros ? HauteurNumeros : std::max(numerosMin, reste);
                lignes.top = numeros.top + numeros.height + 0.2;
                lignes.height = std::max(1.0, bas - lignes.top);
                m_cadres[c]->height = std::max(1.0, h - 0.6);
                // The picture starts at 16.8 mm and stops 0.8 mm above the band's foot, hence the
                // band height minus 17.6.
                m_images[c]->height = std::max(1.0, h - 17.6);
                m_images[c]->image = im;
                // The crush pictogram shows in every cell when the card has a line to crush, and
                // in none otherwise.
                m_pilers[c]->image = aPiler ? piler : QImage();
            }
        };
    }

    // --------------------------------------------------------- cutting guide

    void guideDecoupe(report::Band &g)
    {
        g.name = QStringLiteral("QRChildBand1");
        // The guide band fills 297 − 79 − 30 = 188 mm under the header.
        g.setHeightMm(297 - HauteurEntete - 30);
        auto &trait = g.addShape(QStringLiteral("QRtrait"), report::ShapeKind::HorizontalLine, 0, 2, Largeur, 0);
        trait.penWidthPx = 4;
        // 31 arrows pointing up at the line.
        const QImage fleche = FlecheDecoupe();
        // 31 equal slots of about 6.35 mm. Each 3 mm arrow is centred in its slot, e.g. the first
        // at about 1.68 mm.
        const double pas = Largeur / 31;
        for (int i = 0; i < 31; ++i) {
            auto &f = g.addPicture(QStringLiteral("QRfleche%1").arg(i + 1), i * pas + (pas - 3) / 2, 4, 3, 4,
                                   fleche);
            f.stretch = true;
            f.keepProportions = true;
            f.center = true;
        }
        g.addLabel(QStringLiteral("QRLabel1"), 0, 10, QStringLiteral("Découper la feuille en suivant le trait ci-dessus"),
                   police(10));
        g.addLabel(QStringLiteral("QRLabel2"), 0, 20, QStringLiteral("Feuille supplémentaire du semainier  mensuel"),
                   police(16, true));
        g.addLabel(QStringLiteral("QRLabel3"), 0, 28, QStringLiteral("à coller au verso du pilulier"),
                   police(16, true));
        auto &diag = g.addShape(QStringLiteral("QRdiagonale"), report::ShapeKind::Diagonal, 0, 38, Largeur,
                                297 - HauteurEntete - 30 - 40);
        diag.penWidthPx = 1.5;
    }

    // Held by reference: the datamodule and the card must outlive the report, since onStart and
    // the callbacks read them at print time.
    TDatamodule1 &m_dm;
    const CarteMensuelle &m_carte;
    const int m_horaire;
    const int m_page;
    const QString m_titre;
    const bool m_supplement;

    // Filled by litTout at each start and read only by the print callbacks.
    formulaire::Entete m_entete;
    Choix m_choix;
    std::array<QString, 4> m_heures;   // HDIV5 .. HDIV8 as "hh:nn"
    QImage m_logo;
    QString m_preparation;

    std::vector<RangMensuel> m_rangs;
    report::ListRows m_rows;
    // Index into m_rangs of the row being printed, or -1 when there is none.
    int m_courant = -1;

    // Elements owned by the bands, kept so beforePrint can reposition them or give them pictures
    // on each print.
    std::array<report::Picture *, LignesParListe> m_photos{};
    std::array<report::Shape *, 4> m_cadres{};
    std::array<formulaire::NomDeCase, 3> m_zonesEntete{};
    std::vector<report::Label *> m_sousZones;   // the information lines and the comment, under the patient lines
    std::array<std::array<formulaire::NomDeCase, 2>, 4> m_zonesCase{};
    std::array<report::Label *, 4> m_infos{}, m_numeros{};
    std::array<report::RichText *, 4> m_lignes{};
    std::array<report::Picture *, 4> m_images{}, m_pilers{};
};

} // namespace

// Builds the labelled doses of the first day's four times, skipping zeros, then "Si besoin", then
// "(Manuel)" when feuille is set, then the comment after a space. E.g. doses {1, 0, 0.5, 0} give
// "Matin:" and "Soir:" entries only.
QString PosologieMensuelle(const LigneMensuelle &e, bool feuille)
{
    static const char *const libelles[4] = {"Matin:", "Midi:", "Soir:", "Nuit:"};
    QString p;
    for (size_t t = 0; t < 4; ++t)
        if (e.Jour[0][t] != 0)
            p += QLatin1String(libelles[t]) + TexteDose(e.Jour[0][t]) + QLatin1Char(' ');
    if (e.AuBesoin)
        p += QStringLiteral(" Si besoin");
    if (feuille && e.Manuel)
        p += QStringLiteral(" (Manuel)");
    // For the card the comment is cleaned by NettoieTexteFeuille; the supplement uses it as
    // stored.
    return p + QLatin1Char(' ') + (feuille ? NettoieTexteFeuille(e.Commentaire) : e.Commentaire);
}

QString QuantiteSupplement(double q)
{
    if (q == QuantiteInconnue)
        return QStringLiteral("??");
    return rtl::FormatFloat(QStringLiteral("0.##"), q);
}

std::unique_ptr<report::Report> CreeFeuilleMensuelle(const ContexteFeuilleMensuelle &c)
{
    // Builds the card: page 1, header on every page and one detail row per staged T_PRINT row.
    return std::make_unique<FeuilleMensuelle>(c, false);
}

std::unique_ptr<report::Report> CreeSupplementMensuel(const ContexteFeuilleMensuelle &c)
{
    // Builds the supplement: the header printed once, with the cutting guide under it.
    return std::make_unique<FeuilleMensuelle>(c, true);
}
