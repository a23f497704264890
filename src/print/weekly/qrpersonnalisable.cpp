// TQRmodelePhoto and TQRsupplementPhoto: the "Semainier personnalisable"
// filling plan and the sheet of the extra dose times of the table models,
// under one page header laid out by the dossier's PP options.

#include "print/weekly/qrtableau.h"

#include "print/weekly/feuillesemaine.h"
#include "print/weekly/feuillesupplement.h"
#include "print/weekly/qrsemaine.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"

#include <cmath>
#include <memory>
#include <vector>

using formulaire::etroite;
using formulaire::police;

namespace {

const char *const MotsPrises[4] = {"MATIN ", "MIDI ", "SOIR ", "NUIT "};

} // namespace

OptionsPersonnalisable OptionsPersonnalisable::lit(db::Dataset &misc)
{
    auto v = [&](const QString &colonne) { return int(formulaire::entier(misc, colonne)); };
    OptionsPersonnalisable o;
    o.photoTete = v(QStringLiteral("PPPHOTOTETE"));
    o.photoAlveole = v(QStringLiteral("PPPHOTOALVEOLE"));
    for (int z = 1; z <= 7; ++z)
        o.libZ[size_t(z - 1)] = v(QStringLiteral("PPLIBZ%1").arg(z));
    o.libObs1 = v(QStringLiteral("PPLIBOBS1"));
    o.libObs2 = v(QStringLiteral("PPLIBOBS2"));
    o.alveoleZ1 = v(QStringLiteral("PPALVEOLEZ1"));
    o.alveoleZ2 = v(QStringLiteral("PPALVEOLEZ2"));
    o.libAlveole = v(QStringLiteral("PPLIBALVEOLE"));
    return o;
}

QString TexteSexeNaissance(const formulaire::Entete &e)
{
    const QString t = e.sexe.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) ? QStringLiteral("F - Née le ")
                                                                                : QStringLiteral("M - Né le ");
    return t + (e.dateNaissance != 0 ? rtl::DateToStr(e.dateNaissance) : QStringLiteral(" -"));
}

QString TexteServiceChambreLit(const formulaire::Entete &e)
{
    return e.service + QLatin1Char(' ') + e.chambre + QLatin1Char(' ') + e.lit + QLatin1Char(' ');
}

QString TexteChambre(const formulaire::Entete &e)
{
    return QStringLiteral("Ch:") + e.chambre;
}

QString TexteZone(int zone, int valeur, const formulaire::Entete &e, rtl::TDateTime aujourdhui,
                  const QString &utilisateur)
{
    if (zone >= 1 && zone <= 3) {
        switch (valeur) {
        case 0: return QString();
        case 1: return e.resnom;
        case 2: return e.nom + QLatin1Char(' ') + e.prenom;
        case 3: return e.prenom + QLatin1Char(' ') + e.nom;
        case 4: return e.pharmacie;
        default:
            // What the line shows without a choice.
            return zone == 1 ? e.resnom : zone == 2 ? e.nom : e.pharmacie;
        }
    }
    const QString jour = rtl::DateToStr(aujourdhui);
    switch (valeur) {
    case 1: return TexteSexeNaissance(e);
    case 2: return TexteServiceChambreLit(e);
    case 3: return QStringLiteral("Médecin : ") + e.medecin;
    case 4: return QStringLiteral("Préparé le ") + jour + QStringLiteral(" par ") + utilisateur;
    case 5: return TexteChambre(e);
    case 6: return QStringLiteral("Préparé par ") + utilisateur;
    case 7: return QStringLiteral("Préparé le ") + jour;
    default: return QString();
    }
}

QString TexteLigneAlveole(int ligne, int valeur, int k, rtl::TDateTime jour, const formulaire::Entete &e)
{
    auto date = [&] {
        return (QLatin1String(MotsPrises[std::clamp(k, 1, 4) - 1]) + rtl::FormatDateTime(QStringLiteral("ddd "), jour)
                + rtl::DateToStr(jour))
            .toUpper();
    };
    switch (ligne) {
    case 1:
        // Another value shows the day as the staging row keeps it.
        return valeur == 0 ? date() : valeur == 1 ? e.nomPrenom() : rtl::FormatDateTime(QStringLiteral("dd-mm-yy"), jour);
    case 2:
        return valeur == 0 ? e.nomPrenom() : valeur == 1 ? date() : e.nom;
    default:
        switch (valeur) {
        case 1: return TexteSexeNaissance(e);
        case 2: return TexteServiceChambreLit(e);
        case 3: return TexteChambre(e);
        default: return QStringLiteral(" ");
        }
    }
}

QString TexteRemarque(int valeur, const T_distri &d)
{
    switch (valeur) {
    case 1: return d.Commentaire;
    case 2: return d.DCI;
    case 3: return d.ObsMedoc;
    case 4: return d.LotPeremption;
    case 5: return d.Aspect;
    default: return QString();
    }
}

QImage PhotoMedicament(TDataModuleDib *dib, const QString &code)
{
    QImage photo;
    if (!dib || !dib->Ouverte() || code.isEmpty())
        return photo;
    db::Dataset &q = dib->Qmedoc;
    q.Close();
    q.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    q.Open();
    // Two drugs under one code: which photo is the right one cannot be told.
    if (q.RecordCount() == 1)
        ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), photo);
    q.Close();
    return photo.height() > 0 ? photo : QImage();
}

namespace {

/// The page header of the customizable sheet and of its supplement: the
/// table of ten drugs with photos and remarks on the left; on the right the
/// period, seven identity lines, the short comment, the header picture, the
/// patient's colour, the page, " Partiel " and the drugs outside the
/// organizer with the legend of the marks.
class EntetePersonnalisable {
public:
    /// cases: the slots of a page of the sheet it heads (10; 15 for the
    /// supplement of the table model, whose rows then hold no remarks).
    EntetePersonnalisable(report::Report &etat, report::Band &h, const SemaineCalculee &s,
                          const formulaire::Entete &e, bool partiel, bool supplement, int cases)
        : m_etat(etat), m_semaine(s), m_entete(e), m_cases(cases)
    {
        h.name = QStringLiteral("QRBandeEntete");
        // Seven day rows a label high fit under it.
        h.height = 80;
        TableauMedicaments::Geometrie g;
        g.rangees = cases;
        g.titre = 4.5;
        g.rangee = 75.0 / cases;
        const bool remarques = cases <= CasesParPagePersonnalisable;
        g.texte = remarques ? 4.9 : 0;   // a long name takes two lines
        g.numero = 5;
        g.marques = 6;
        g.nom = 40;
        g.photo = 14;
        g.prise = 6;
        g.jour = 4.3;
        g.policeNom = etroite(9);
        m_tableau = std::make_unique<TableauMedicaments>(h, s, g);
        h.addShape(QStringLiteral("colonnePhoto"), report::ShapeKind::VerticalLine, g.xPhoto(), g.haut, 0,
                   g.hauteur());
        report::FontSpec italique = etroite(6.5);
        italique.italic = true;
        for (int n = 1; n <= g.rangees; ++n) {
            const double y = g.yRangee(n) + g.texte;
            const double h2 = g.rangee - g.texte - 0.1;
            // A photo too wide for its column is made smaller, never cut.
            auto &photo = h.addPicture(QStringLiteral("QRI%1").arg(n), g.xPhoto() + 0.5, g.yRangee(n) + 0.4,
                                       g.photo - 1, g.rangee - 0.8);
            photo.stretch = true;
            photo.keepProportions = true;
            photo.center = true;
            m_photos.push_back(&photo);
            if (!remarques)
                continue;
            auto &r1 = formulaire::boite(h, QStringLiteral("QRcomment%1").arg(n), g.xNom() + 0.8, y, g.nom - 1, h2,
                                         QString(), italique);
            r1.minSizePt = formulaire::PlancherTexte;
            r1.onPrint = [this, n](QString &t) { t = remarque(n, m_options.libObs1); };
            auto &r2 = formulaire::boite(h, QStringLiteral("QRlot%1").arg(n), g.xPrises() + 0.5, y,
                                         5 * g.prise + 7 * g.jour - 1, h2, QString(), etroite(6.5));
            r2.minSizePt = formulaire::PlancherTexte;
            r2.onPrint = [this, n](QString &t) { t = remarque(n, m_options.libObs2); };
        }

        const double x = g.largeur() + 3, largeur = 197 - x;
        h.addLabel(QStringLiteral("QRperiode"), x, 0, QString(), police(10, true)).onPrint = [this](QString &t) {
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            t = rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6);
        };
        // The identity lines, left of the header picture; each keeps to its box.
        static const char *const noms[7] = {"QRDBText5", "QRDBText1", "QRDBText32", "QRz4", "QRz5", "QRz6", "QRz7"};
        const double tops[7] = {4.5, 9.5, 14.2, 18.2, 21.6, 25, 28.4};
        const report::FontSpec polices[7] = {etroite(12, true), etroite(11, true), etroite(9, true), etroite(8.5),
                                             etroite(8.5), etroite(8.5), etroite(8.5)};
        for (int z = 1; z <= 7; ++z) {
            auto &l = formulaire::boite(h, QLatin1String(noms[z - 1]), x, tops[z - 1], z == 7 ? largeur : largeur - 23,
                                        z <= 2 ? 4.8 : 3.6, QString(), polices[z - 1]);
            l.minSizePt = formulaire::PlancherTexte;
            // The first two are high enough for a long name on two lines.
            l.wordWrap = z <= 2;
            l.onPrint = [this, z](QString &t) {
                t = TexteZone(z, m_options.libZ[size_t(z - 1)], m_entete, std::floor(m_etat.runDateTime()),
                              UtilisateurCourant);
            };
        }
        report::FontSpec comm = police(9, false, true);
        auto &commentaire = formulaire::boite(h, QStringLiteral("QRcommentaire"), x, 32, largeur - 8, 3.8,
                                              QString(), comm);
        commentaire.minSizePt = formulaire::PlancherTexte;
        commentaire.onPrint = [this](QString &t) { t = m_entete.commentaireCourt; };
        m_photoEntete = &h.addPicture(QStringLiteral("QRImagePatient"), 197 - 21, 0, 21, 27);
        m_photoEntete->stretch = true;
        m_disque = &h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, 191, 31.5, 6, 6);
        auto &no = h.add<report::PageNumberText>(QStringLiteral("QRnumeroPage"));
        no.prefix = QStringLiteral("Page ");
        no.font = police(8);
        no.setGeometry(x, 36.2, 15, 3.5);
        auto &p = h.addLabel(QStringLiteral("QRpartiel"), x + 20, 36, QStringLiteral(" Partiel "), police(10, true));
        p.transparent = false;
        p.background = QColor(255, 255, 0);
        p.setFramed(true);
        p.visible = partiel;

        // The supplement's box is shorter: its title stands under it.
        const double hautHP = 40.5, hauteurHP = supplement ? 22 : 34;
        h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, x, hautHP, largeur, hauteurHP);
        report::FontSpec titre = etroite(8);
        titre.italic = true;
        titre.underline = true;
        h.addLabel(QStringLiteral("titreHP"), x + 1, hautHP + 0.3, QStringLiteral("Autres prescriptions (Hors piluliers) :"),
                   titre);
        // The outside-organizer lines: those that hold, then how many others.
        m_hp = &h.add<report::RichText>(QStringLiteral("QRRich"));
        m_hp->setGeometry(x + 1, hautHP + 4, largeur - 2, hauteurHP - 4.5);
        m_hp->minSizePt = formulaire::PlancherTexte;
        auto &legende = formulaire::boite(h, QStringLiteral("QRlegende"), x, hautHP + hauteurHP + 0.5, largeur, 3.5,
                                          QStringLiteral("P  à piler    ! : stop en cours      * : distribution non continue"),
                                          etroite(7));
        legende.minSizePt = 5;
        if (supplement) {
            auto &s = formulaire::boite(h, QStringLiteral("titreSupplement"), x, 67, largeur, 10,
                                        QStringLiteral("Suppléments"), police(20, true));
            s.alignment = Qt::AlignRight;
        }
    }

    const OptionsPersonnalisable &options() const { return m_options; }

    /// As the report starts: the options, the pictures, the drug photos (read once).
    void prepare(TDatamodule1 &dm, TDataModuleDib *dib)
    {
        m_options = OptionsPersonnalisable::lit(dm.ADOmisc);
        m_imageTete = QImage();
        if (m_options.photoTete == 1)
            m_imageTete = m_entete.photo;
        else if (m_options.photoTete == 2 && !m_entete.logoDossier.isEmpty())
            m_imageTete = ChargeImageFichier(m_entete.logoDossier);
        // The two pages of slots the sheet can show.
        m_photosSlots.assign(size_t(2 * m_cases), QImage());
        for (size_t i = 0; i < m_photosSlots.size() && i < m_semaine.tabdis.size(); ++i)
            if (m_semaine.tabdis[i].Nomedic != 0)
                m_photosSlots[i] = PhotoMedicament(dib, m_semaine.tabdis[i].CodeCIP);
    }

    /// Before each header print: the slots of the page's rows (the first
    /// seven days, then the next seven).
    void avantPage(int groupe)
    {
        const int premier = m_cases * (groupe - 1) + 1;
        m_tableau->remplit(premier);
        for (size_t n = 0; n < m_photos.size(); ++n) {
            const size_t i = size_t(premier - 1) + n;
            m_photos[n]->image = m_tableau->slot(int(n) + 1) && i < m_photosSlots.size() ? m_photosSlots[i] : QImage();
        }
        m_photoEntete->image = m_imageTete;
        m_disque->brush = report::storedColorOrWhite(m_entete.couleur);
        m_hp->font = police(LignesHorsPilulier(m_semaine.TabHP) < 7 ? 9 : 7);
        m_hp->html = RichTexteHorsPilulier(LignesTexteHorsPilulier(m_semaine.TabHP), m_hp->font,
                                           QSizeF(m_hp->width, m_hp->height) * m_etat.unitMm(), m_hp->minSizePt);
    }

private:
    QString remarque(int n, int valeur) const
    {
        const T_distri *d = m_tableau->slot(n);
        return d ? TexteRemarque(valeur, *d) : QString();
    }

    report::Report &m_etat;
    const SemaineCalculee &m_semaine;
    const formulaire::Entete &m_entete;
    const int m_cases;
    OptionsPersonnalisable m_options;
    std::unique_ptr<TableauMedicaments> m_tableau;
    std::vector<report::Picture *> m_photos;
    std::vector<QImage> m_photosSlots;   // the slots of two pages
    QImage m_imageTete;
    report::Picture *m_photoEntete = nullptr;
    report::Shape *m_disque = nullptr;
    report::RichText *m_hp = nullptr;
};

// ------------------------------------------------------------ TQRmodelePhoto

class TQRmodelePhoto : public FeuilleSemaine {
public:
    TQRmodelePhoto(const ContexteFeuille &c, bool partiel)
        : FeuilleSemaine(c, partiel, GroupeEtat::SemainiersEtiquettes),
          m_perso(*this, pageHeader(), m_semaine, m_entete, partiel, false, CasesParPagePersonnalisable)
    {
        title = QStringLiteral("Semainier personnalisable");
        // Three lines above the slot numbers: the numbers keep to one line
        // (ten slots at most) and the coloured lines may be a little smaller.
        m_hauteurNumeros = 3.6;
        m_plancherLignes = 5.5;
        pageHeader().beforePrint = [this](report::Band &, bool &) {
            ++m_page;
            // Ten slots a page: 1 to 10 over the first seven days, 11 to 20 over the next.
            m_perso.avantPage(groupeSlots());
        };
        joursAvecLignes(detail());
    }

protected:
    void preparation() override
    {
        m_perso.prepare(m_dm, m_ctx.dib);
        m_logo = QImage();
        // The dossier logo as it is, in every compartment.
        if (m_perso.options().photoAlveole == 2 && !m_entete.logoDossier.isEmpty())
            m_logo = ChargeImageFichier(m_entete.logoDossier);
    }

    double hautAlveole(report::Band &d, int k, double x, double droite) override
    {
        // Lines 1 and 2 (the date, the resident) each on one line, or two
        // when too long; line 3 and what is under it go lower.
        const size_t c = size_t(k - 1);
        const double tops[2] = {0.5, 3.8};
        for (int ligne = 1; ligne <= 2; ++ligne) {
            const QString nom = ligne == 1 ? QStringLiteral("QRDBz%1H").arg(k) : QStringLiteral("QRDBz%1B").arg(k);
            const double largeur = ligne == 1 ? 42.5 : droite - 1.5;
            m_lignesAlveole[c][size_t(ligne - 1)]
                .declare(d, nom, QRectF(x + 1, tops[ligne - 1], largeur, 3.3), largeur, etroite(9, true))
                .onPrint = [this, ligne, k](QString &s) { s = texteLigneAlveole(ligne, k); };
        }
        m_droite = droite;
        auto &l = formulaire::boite(d, QStringLiteral("QRinfosupp%1").arg(k), x + 1, 7.1, droite - 1.5, 2.6, QString(),
                                    etroite(6.5));
        l.minSizePt = formulaire::PlancherTexte;
        l.onPrint = [this, k](QString &s) { s = texteLigneAlveole(3, k); };
        m_infosAlveole[c] = &l;
        return 9.8;
    }

    double placeHautAlveole(size_t c) override
    {
        double plusBas = 0;
        for (int ligne = 1; ligne <= 2; ++ligne) {
            formulaire::NomDeCase &zone = m_lignesAlveole[c][size_t(ligne - 1)];
            const QString s = texteLigneAlveole(ligne, int(c) + 1);
            // Smaller as they grow longer; on two lines, line 2 takes the
            // width of the counts' column while it stays above the counts.
            zone.label()->font.sizePt = s.size() >= 26 ? 7 : s.size() >= 22 ? 8 : 9;
            if (ligne == 2)
                zone.largeurDeux(plusBas > 0 ? m_droite - 1.5 : m_droite + 7);
            plusBas += zone.place(s, plusBas);
        }
        m_infosAlveole[c]->top = 7.1 + plusBas;
        return plusBas;
    }

    QString texteLigneAlveole(int ligne, int k)
    {
        const OptionsPersonnalisable &o = m_perso.options();
        const int valeur = ligne == 1 ? o.alveoleZ1 : ligne == 2 ? o.alveoleZ2 : o.libAlveole;
        return TexteLigneAlveole(ligne, valeur, k, nombre(QStringLiteral("DATEETIQ")), m_entete);
    }

    void imagesDuJour(const std::array<report::Picture *, 4> &images,
                      const std::array<report::Barcode *, 4> &codes) override
    {
        static const char *const prefixes[4] = {"JJ1", "JJ3", "JJ5", "JJ6"};
        const int choix = m_perso.options().photoAlveole;
        for (size_t c = 0; c < 4; ++c) {
            codes[c]->visible = choix == 4;
            codes[c]->text = QLatin1String(prefixes[c]) + m_entete.identifiant;
            images[c]->image = choix == 1 ? m_entete.photo : choix == 2 ? m_logo : choix == 3 ? m_pictos[c] : QImage();
        }
    }

private:
    EntetePersonnalisable m_perso;
    QImage m_logo;
    std::array<std::array<formulaire::NomDeCase, 2>, 4> m_lignesAlveole{};
    std::array<report::Label *, 4> m_infosAlveole{};
    double m_droite = 39.5;
};

// -------------------------------------------------------- TQRsupplementPhoto

class TQRsupplementPhoto : public FeuilleSupplement {
public:
    TQRsupplementPhoto(const ContexteFeuille &c, bool partiel, int cases)
        : FeuilleSupplement(c, partiel), m_perso(*this, pageHeader(), m_semaine, m_entete, partiel, true, cases)
    {
        title = QStringLiteral("Suppléments");
        // The days of the second page of slots print under the header that names them.
        pageHeader().beforePrint = [this](report::Band &, bool &) {
            ++m_page;
            m_perso.avantPage(groupeSlots());
        };
    }

protected:
    void preparation() override
    {
        FeuilleSupplement::preparation();
        m_perso.prepare(m_dm, m_ctx.dib);
    }

private:
    EntetePersonnalisable m_perso;
};

} // namespace

std::unique_ptr<report::Report> CreeTQRmodelePhoto(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRmodelePhoto>(c, partiel);
}

std::unique_ptr<report::Report> CreeTQRsupplementPhoto(const ContexteFeuille &c, bool partiel, int cases)
{
    return std::make_unique<TQRsupplementPhoto>(c, partiel, cases);
}
