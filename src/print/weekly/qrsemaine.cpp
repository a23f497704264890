// TQRSEMAINE and TQRsupplement: the by-number filling plan and the sheet of
// the extra dose times.

#include "print/weekly/qrsemaine.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/minihtml.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "print/weekly/formulaire.h"
#include "print/weekly/pagesetup.h"
#include "print/weekly/pictogrammes.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

using formulaire::fixe;
using formulaire::police;

const QString Tirets = QStringLiteral("---");

/// Column of dose times 1 to 4 then the extra dose times, with the given dose text.
template <class F>
QString colonnePosologie(const T_distri &d, F dose)
{
    QString t;
    for (size_t i = 0; i < 4; ++i)
        t += d.Qte[i] == 0 ? QStringLiteral("     ") : CadreGauche(dose(d.Qte[i]), 5);
    t += QLatin1Char(' ');
    QString autre;
    for (size_t i = 4; i < 8; ++i)
        if (d.Qte[i] != 0)
            autre = autre.isEmpty() ? dose(d.Qte[i]) : QStringLiteral(">>");
    return t + autre;
}

QString marques(const T_distri &d)
{
    return (d.Discontinu ? QStringLiteral("*") : QStringLiteral(" ")) + (d.Apiler ? QStringLiteral("P") : QString());
}

/// The slot listed at row n (1..15) of page p, or nullptr when it is free.
const T_distri *slotDePage(const SemaineCalculee &s, int p, int n)
{
    const int d = CasesParPage * p + n - CasesParPage;
    if (d < 1 || d > int(s.tabdis.size()) || d > 500)
        return nullptr;
    const T_distri &e = s.tabdis[size_t(d - 1)];
    return e.Nomedic != 0 ? &e : nullptr;
}

/// What both sheets share: the staging cursor, the page counter, the
/// patient and dossier read once as the report starts, the pictures.
class FeuilleSemaine : public report::Report {
public:
    FeuilleSemaine(const ContexteFeuille &c, bool partiel)
        : m_dm(c.dm), m_semaine(c.semaine), m_partiel(partiel), m_tprint(&c.dm.ADOConnection1), m_rows(m_tprint)
    {
        page.units = report::Units::Millimetres;
        MiseEnPage(*this, GroupeEtat::Semainiers);
        m_tprint.setSql(QStringLiteral("select * from T_PRINT order by NUMERO"));
        setRows(&m_rows);
        onStart = [this] {
            MiseEnPage(*this, GroupeEtat::Semainiers);
            m_tprint.Close();
            m_tprint.Open();
            m_page = 0;
            litEntete();
            preparation();
        };
    }

protected:
    virtual void preparation() {}

    /// Patient, dossier and pictures, as they stand when the report starts.
    void litEntete()
    {
        m_entete = formulaire::LitEntete(m_dm, true);
        const QString &logo = m_entete.logoDossier;
        m_logoEnteteImage = m_entete.logoEntete == 2 && !logo.isEmpty() ? ChargeImageFichier(logo) : QImage();
        m_logoAlveoleImage
            = m_entete.logoAlveole == 3 && !logo.isEmpty() ? LogoAlveole(logo, FichierTempo()) : QImage();
    }

    /// Header picture by T_MISC.LOGOENTETE: 1 the photo, 2 the logo file, else unchanged.
    void imageEntete(report::Picture &im) const
    {
        if (m_entete.logoEntete == 1)
            im.image = m_entete.photo;
        else if (m_entete.logoEntete == 2)
            im.image = m_logoEnteteImage;
    }

    /// A column of the staged row being printed.
    QString champ(const QString &colonne) { return formulaire::texte(m_tprint, colonne); }
    double nombre(const QString &colonne) { return formulaire::reel(m_tprint, colonne); }

    /// The establishment and patient lines and the " Partiel " mark.
    void lignesIdentite(report::Band &h, const QPointF &etab, const QPointF &pat, bool gras, const QPointF &partiel)
    {
        h.addLabel(QStringLiteral("QRDBText5"), etab.x(), etab.y(), QString(), police(14, gras)).onPrint
            = [this](QString &s) { s = m_entete.etablissement(); };
        h.addLabel(QStringLiteral("QRDBText1"), pat.x(), pat.y(), QString(), police(11, gras)).onPrint
            = [this](QString &s) { s = m_entete.patient(); };
        auto &p = h.addLabel(QStringLiteral("QRpartiel"), partiel.x(), partiel.y(), QStringLiteral(" Partiel "),
                             police(10, true));
        p.transparent = false;
        p.background = QColor(255, 255, 0);
        p.setFramed(true);
        p.visible = m_partiel;
        auto &photo = h.addPicture(QStringLiteral("QRImagePatient"), 94, 0, 20.4, 27.8);
        photo.stretch = true;
        photo.keepProportions = true;
        photo.center = true;
        m_photoEntete = &photo;
    }

    /// The numbered list of the header: frame, titles and 15 rows, each
    /// showing the slot of the page being printed.
    void listeMedicaments(report::Band &h, double top, const QString &titresPrises, bool supplement)
    {
        const double largeur = 197, rangee = 3.15;
        auto &cadre = h.addShape(QStringLiteral("cadreListe"), report::ShapeKind::Rectangle, 0, top, largeur,
                                 4 + CasesParPage * rangee + 0.5);
        cadre.penWidthPx = 1.5;
        h.addLabel(QStringLiteral("titreMedicament"), 14, top + 0.5, QStringLiteral("Médicament"), police(8, true));
        h.addLabel(QStringLiteral("titrePrises"), 132, top + 0.5, titresPrises, fixe(9, true));
        h.addShape(QStringLiteral("ligneListe"), report::ShapeKind::HorizontalLine, 0, top + 4, largeur, 0);
        for (int n = 1; n <= CasesParPage; ++n) {
            const double y = top + 4.3 + (n - 1) * rangee;
            const QString s = QString::number(n);
            auto &no = formulaire::boite(h, QStringLiteral("QRN") + s, 0, y, 7, rangee, QString(), police(8, true));
            no.alignment = Qt::AlignRight;
            no.onPrint = [this, n](QString &t) {
                t = slotDePage(m_semaine, m_page, n) ? QString::number(CasesParPage * m_page + n - CasesParPage)
                                                     : QStringLiteral(" ");
            };
            formulaire::boite(h, QStringLiteral("qrs%1").arg(n, 2, 10, QLatin1Char('0')), 8, y, 5, rangee, QString(),
                              police(8, true))
                .onPrint = [this, n](QString &t) {
                const T_distri *e = slotDePage(m_semaine, m_page, n);
                t = e ? marques(*e) : QString();
            };
            formulaire::boite(h, QStringLiteral("QRM") + s, 14, y, 116, rangee, QString(), police(8)).onPrint
                = [this, n](QString &t) {
                      const T_distri *e = slotDePage(m_semaine, m_page, n);
                      t = e ? e->NomMedicament : Tirets;
                  };
            formulaire::boite(h, QStringLiteral("QRP") + s, 132, y, 64, rangee, QString(), fixe(9)).onPrint
                = [this, n, supplement](QString &t) {
                      const T_distri *e = slotDePage(m_semaine, m_page, n);
                      t = !e ? Tirets : supplement ? TextePosologieSupplement(*e) : TextePosologie(*e);
                  };
            if (n % 2 == 0) {
                auto &fond = h.addShape(QStringLiteral("fondListe") + s, report::ShapeKind::Rectangle, 0.3, y,
                                        largeur - 0.6, rangee);
                fond.penStyle = Qt::NoPen;
                fond.brush = QColor(235, 235, 235);
                fond.sendToBack();
            }
        }
    }

    /// The compartment pictures of a row by T_MISC.LOGOALVEOLE; pictograms are given by the caller.
    void imagesAlveoles(const std::array<report::Picture *, 4> &images, const std::array<report::Barcode *, 4> &codes,
                        const std::array<QImage, 4> *pictos)
    {
        static const char *const prefixes[4] = {"JJ1", "JJ3", "JJ5", "JJ6"};
        for (int c = 0; c < 4; ++c) {
            codes[size_t(c)]->visible = m_entete.logoAlveole == 1;
            codes[size_t(c)]->text = QLatin1String(prefixes[c]) + m_entete.identifiant;
            QImage im;
            if (m_entete.logoAlveole == 2)
                im = m_entete.photo;
            else if (m_entete.logoAlveole == 3)
                im = m_logoAlveoleImage;
            else if (m_entete.logoAlveole == 4 && pictos)
                im = (*pictos)[size_t(c)];
            images[size_t(c)]->image = im;
        }
    }

    TDatamodule1 &m_dm;
    const SemaineCalculee &m_semaine;
    bool m_partiel = false;
    db::Dataset m_tprint;
    report::DatasetRows m_rows;
    quint16 m_page = 0;

    formulaire::Entete m_entete;
    QImage m_logoEnteteImage, m_logoAlveoleImage;
    report::Picture *m_photoEntete = nullptr;
};

// ------------------------------------------------------------ TQRSEMAINE

class TQRSEMAINE : public FeuilleSemaine {
public:
    TQRSEMAINE(const ContexteFeuille &c, bool partiel) : FeuilleSemaine(c, partiel)
    {
        title = QStringLiteral("Semainier par numéro");
        m_pictos = {PictoMatin(), PictoMidi(), PictoSoir(), PictoNuit()};
        const QImage piler = PictoPiler();
        const QImage hp = PictoHorsPilulier();

        // Page header.
        report::Band &h = pageHeader();
        h.name = QStringLiteral("QRBand1");
        h.height = 88;
        lignesIdentite(h, {0, 0}, {0, 6.5}, true, {96, 29});
        h.addLabel(QStringLiteral("QRperiode"), 0, 12, QString(), police(10, true)).onPrint = [this](QString &s) {
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            s = QStringLiteral("Période du ") + rtl::DateToStr(j) + QStringLiteral(" au ") + rtl::DateToStr(j + 6);
        };
        h.addLabel(QStringLiteral("QRDBText32"), 0, 16.5, QString(), police(9)).onPrint
            = [this](QString &s) { s = m_entete.lignePharmacie(); };
        h.addLabel(QStringLiteral("QRdateNaissance"), 0, 20.5, QString(), police(9)).onPrint
            = [this](QString &s) { s = m_entete.ligneNaissance(); };
        h.addLabel(QStringLiteral("QRservice"), 0, 24.5, QString(), police(9)).onPrint
            = [this](QString &s) { s = m_entete.ligneService(); };
        h.addLabel(QStringLiteral("titreMedecin"), 0, 28.5, QStringLiteral("Médecin :"), police(9));
        h.addLabel(QStringLiteral("QRmedecin"), 16, 28.5, QString(), police(9)).onPrint
            = [this](QString &s) { s = m_entete.medecin; };
        h.addLabel(QStringLiteral("QRcommentaire"), 0, 32.5, QString(), police(9, true)).onPrint
            = [this](QString &s) { s = m_entete.commentaireCourt; };
        auto &disque = h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, 84, 13, 7, 7);
        auto &no = h.add<report::PageNumberText>(QStringLiteral("QRnumeroPage"));
        no.prefix = QStringLiteral("Page ");
        no.font = police(8);
        no.autoSize = false;
        no.alignment = Qt::AlignRight;
        no.setGeometry(170, 0, 27, 4);

        h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, 117, 4, 80, 31);
        h.addLabel(QStringLiteral("titreHP"), 118, 4.5, QStringLiteral("Autres prescriptions (Hors piluliers) :"),
                   police(8, true));
        // The outside-organizer lines: none may be left out, however many.
        auto &rich = h.add<report::RichText>(QStringLiteral("QRRich"));
        rich.setGeometry(118, 8.5, 78, 26);
        rich.minSizePt = formulaire::PlancherTexte;

        listeMedicaments(h, 35.5, QStringLiteral("Mat  Midi Soir Couch Autre"), false);

        h.beforePrint = [this, &disque, &rich](report::Band &, bool &) {
            ++m_page;
            disque.brush = report::storedColorOrWhite(m_entete.couleur);
            imageEntete(*m_photoEntete);
            rich.font = police(LignesHorsPilulier(m_semaine.TabHP) < 7 ? 9 : 7);
            rich.html = HtmlVersRichText(TexteHorsPilulier(m_semaine.TabHP), report::toQFont(rich.font));
        };

        // Detail band: one day row of four compartments.
        report::Band &d = detail();
        d.name = QStringLiteral("QRdetail");
        d.height = 27;
        static const char *const titres[4] = {"MATIN", "MIDI", "SOIR", "COUCHER"};
        const double larg = 197.0 / 4;
        for (int k = 1; k <= 4; ++k) {
            const double x = larg * (k - 1);
            const size_t i = size_t(k - 1);
            auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.5,
                                     larg - 0.8, 26);
            cadre.penWidthPx = 1.5;
            auto &t = d.addLabel(QStringLiteral("prise%1").arg(k), x + 1, 1, QLatin1String(titres[i]), police(8, true));
            t.transparent = false;
            t.background = QColor(225, 225, 225);
            d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 1, 4.5, QString(), police(8, true)).onPrint
                = [this](QString &s) {
                      s = rtl::FormatDateTime(FormatDateSemainierNumero, nombre(QStringLiteral("DATEETIQ")));
                  };
            d.addLabel(QStringLiteral("QRpatient%1").arg(k), x + 1, 8, QString(), police(7)).onPrint
                = [this](QString &s) { s = m_entete.nomPrenom(); };
            d.addLabel(QStringLiteral("QRchambre%1").arg(k), x + 1, 11, QString(), police(7)).onPrint
                = [this](QString &s) { s = m_entete.chambreLit(); };
            // The slot numbers of the drugs to put in: every one of them is printed.
            auto &contenu = formulaire::boite(d, QStringLiteral("QRDBdetail%1").arg(k), x + 1, 14.5, 32, 7.5,
                                              QString(), police(9, true));
            contenu.wordWrap = true;
            contenu.minSizePt = formulaire::PlancherTexte;
            contenu.onPrint = [this, k](QString &s) {
                const QString detail = champ(QStringLiteral("DETAIL%1").arg(k));
                if (!detail.isEmpty())
                    s = QStringLiteral("Pr : ") + detail;
                else
                    s = m_entete.hor[size_t(k - 1)] > 1 ? QStringLiteral("Voir Mensuel") : QStringLiteral("NEANT");
            };
            auto &cpt = d.addLabel(QStringLiteral("QRcpt%1").arg(k), x + 1, 22.5, QString(), police(8, true));
            cpt.onPrint = [this, k, &cpt](QString &s) {
                const double n = nombre(QStringLiteral("NBCACHET%1").arg(k));
                if (champ(QStringLiteral("DETAIL%1").arg(k)).contains(MarqueQuantiteInconnue))
                    s = QStringLiteral("??");
                else
                    s = rtl::FormatFloat(QStringLiteral("#.##"), n);
                cpt.font.sizePt = n == std::trunc(n) ? 8 : 6;
            };
            auto &marque = d.addPicture(QStringLiteral("QRHP%1").arg(k), x + 9, 21.5, 4.5, 4.5);
            marque.stretch = true;
            auto &pil = d.addPicture(QStringLiteral("QRpiler%1").arg(k), x + 15, 21, 5, 5);
            pil.stretch = true;
            auto &im = d.addPicture(QStringLiteral("QRImageP%1").arg(k), x + 33.5, 5, 14, 15);
            im.stretch = true;
            im.keepProportions = true;
            im.center = true;
            auto &code = d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(k));
            code.setGeometry(x + 36, 1.5, 11.5, 24.5);
            code.bottomToTop = true;
            auto &barre = d.addShape(QStringLiteral("QRBarre%1").arg(k), report::ShapeKind::Diagonal, x, 1.6, 40.5,
                                     24.5);
            barre.penWidthPx = 2;
            m_alveoles[i] = {&marque, &pil, &im, &code, &barre};
        }
        d.beforePrint = [this, hp, piler](report::Band &, bool &) {
            std::array<report::Picture *, 4> images;
            std::array<report::Barcode *, 4> codes;
            for (size_t c = 0; c < 4; ++c) {
                images[c] = m_alveoles[c].image;
                codes[c] = m_alveoles[c].code;
            }
            imagesAlveoles(images, codes, &m_pictos);

            // Crush pictograms where a drug to crush is given that day at that dose time.
            const int k = int(std::trunc(nombre(QStringLiteral("DATEETIQ")) - m_semaine.JourDepartSemaine + 1));
            std::array<bool, 4> piler4{};
            for (size_t e = 0; e < m_semaine.tabdis.size() && e < 500; ++e) {
                const T_distri &t = m_semaine.tabdis[e];
                if (t.Apiler && k >= 1 && k <= 7 && t.Jour[size_t(k - 1)])
                    for (size_t c = 0; c < 4; ++c)
                        if (t.Qte[c] != 0)
                            piler4[c] = true;
            }
            for (size_t c = 0; c < 4; ++c) {
                m_alveoles[c].piler->image = piler4[c] ? piler : QImage();
                const QString obs = champ(QStringLiteral("OBS%1").arg(c + 1));
                m_alveoles[c].hp->image = obs == QLatin1String("HP") ? hp : QImage();
                m_alveoles[c].barre->visible = champ(QStringLiteral("DETAIL%1").arg(c + 1)).isEmpty();
            }
        };
    }

private:
    struct Alveole {
        report::Picture *hp = nullptr, *piler = nullptr, *image = nullptr;
        report::Barcode *code = nullptr;
        report::Shape *barre = nullptr;
    };
    std::array<Alveole, 4> m_alveoles{};
    std::array<QImage, 4> m_pictos;
};

// --------------------------------------------------------- TQRsupplement

class TQRsupplement : public FeuilleSemaine {
public:
    TQRsupplement(const ContexteFeuille &c, bool partiel) : FeuilleSemaine(c, partiel)
    {
        title = QStringLiteral("Suppléments");
        const QImage piler = PictoPiler();

        report::Band &h = pageHeader();
        h.height = 88;
        lignesIdentite(h, {0, 0}, {0, 6.5}, false, {175, 18});
        h.addLabel(QStringLiteral("titre"), 120, 3, QStringLiteral("Suppléments"), police(20, true));
        h.addLabel(QStringLiteral("QRperiode"), 120, 12, QString(), police(10, true)).onPrint = [this](QString &s) {
            const rtl::TDateTime j = m_semaine.JourDepartSemaine;
            s = rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6);
        };
        h.addLabel(QStringLiteral("QRchambre"), 0, 12, QString(), police(9)).onPrint = [this](QString &s) {
            s = m_entete.imprimerChambreService ? m_entete.chambreLit() : QStringLiteral(" ");
        };
        h.addLabel(QStringLiteral("QRservice"), 0, 16, QString(), police(9)).onPrint = [this](QString &s) {
            s = m_entete.imprimerChambreService ? QStringLiteral("Service : ") + m_entete.service
                                                : QStringLiteral(" ");
        };
        h.addLabel(QStringLiteral("titreMedecin"), 0, 20, QStringLiteral("Médecin :"), police(9));
        h.addLabel(QStringLiteral("QRmedecin"), 16, 20, QString(), police(9)).onPrint
            = [this](QString &s) { s = m_entete.medecin; };
        h.addLabel(QStringLiteral("QRPrepare"), 0, 24, QString(), police(9)).onPrint = [this](QString &s) {
            s = m_entete.lignePreparation(std::floor(runDateTime()), UtilisateurCourant);
        };
        h.addLabel(QStringLiteral("QRcommentaire"), 0, 28, QString(), police(9, true)).onPrint
            = [this](QString &s) { s = m_entete.commentaireCourt; };
        listeMedicaments(h, 35.5, QStringLiteral("Mat  Midi Soir Couc Autr."), true);

        h.beforePrint = [this](report::Band &, bool &) {
            ++m_page;
            imageEntete(*m_photoEntete);
        };

        report::Band &d = detail();
        d.height = 27;
        const double larg = 197.0 / 4;
        for (int k = 5; k <= 8; ++k) {
            const double x = larg * (k - 5);
            const size_t i = size_t(k - 5);
            auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.5,
                                     larg - 0.8, 26);
            cadre.penWidthPx = 1.5;
            d.addLabel(QStringLiteral("QRobs%1").arg(k), x + 1, 1, QString(), police(11, true)).onPrint
                = [this, k](QString &s) { s = champ(QStringLiteral("OBS%1").arg(k)); };
            d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 1, 5.5, QString(), police(8, true)).onPrint
                = [this](QString &s) {
                      s = rtl::FormatDateTime(QStringLiteral("ddd dd-m-yy"), nombre(QStringLiteral("DATEETIQ")))
                              .toUpper();
                  };
            d.addLabel(QStringLiteral("QRpatient%1").arg(k), x + 1, 9, QString(), police(7)).onPrint
                = [this](QString &s) { s = m_entete.nomPrenom(); };
            d.addLabel(QStringLiteral("QRchambre%1").arg(k), x + 1, 12, QString(), police(7)).onPrint
                = [this](QString &s) {
                      s = m_entete.imprimerChambreService ? m_entete.chambreLit() : QStringLiteral(" ");
                  };
            // Every extra-time entry with its hour: none may be left out.
            auto &contenu = formulaire::boite(d, QStringLiteral("QRdbDet%1").arg(k), x + 1, 15, 32, 11, QString(),
                                              police(10));
            contenu.wordWrap = true;
            contenu.minSizePt = formulaire::PlancherTexte;
            contenu.onPrint = [this, k, &contenu](QString &s) {
                s = champ(QStringLiteral("DETAIL%1").arg(k));
                contenu.font.sizePt = s.size() > 45 ? 7 : 10;
                // Each entry ends its own line.
                s.replace(QChar(13), QLatin1Char('\n'));
                s = s.trimmed();
            };
            auto &pil = d.addPicture(QStringLiteral("QRpiler%1").arg(i + 1), x + 34, 20, 5, 5);
            pil.stretch = true;
            auto &im = d.addPicture(QStringLiteral("QRImageP%1").arg(i + 1), x + 33.5, 5, 14, 15);
            im.stretch = true;
            im.keepProportions = true;
            im.center = true;
            auto &code = d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(i + 1));
            code.setGeometry(x + 36, 1.5, 11.5, 24.5);
            code.bottomToTop = true;
            m_images[i] = &im;
            m_codes[i] = &code;
            m_pilers[i] = &pil;
        }
        d.beforePrint = [this, piler](report::Band &, bool &print) {
            print = false;
            for (int k = 5; k <= 8; ++k)
                if (!champ(QStringLiteral("DETAIL%1").arg(k)).isEmpty())
                    print = true;
            if (!print)
                return;
            imagesAlveoles(m_images, m_codes, nullptr);
            for (report::Picture *p : m_pilers)
                p->image = m_piler ? piler : QImage();
        };
    }

protected:
    void preparation() override
    {
        m_piler = false;
        for (size_t e = 0; e < m_semaine.tabdis.size() && e < size_t(CasesParPage); ++e)
            if (m_semaine.tabdis[e].Apiler)
                m_piler = true;
    }

private:
    std::array<report::Picture *, 4> m_images{}, m_pilers{};
    std::array<report::Barcode *, 4> m_codes{};
    bool m_piler = false;
};

} // namespace

QString TextePosologie(const T_distri &d)
{
    return colonnePosologie(d, [](double q) { return TexteDose(q); });
}

QString TextePosologieSupplement(const T_distri &d)
{
    return colonnePosologie(d, [](double q) { return rtl::FormatFloat(QStringLiteral("0.##"), q); });
}

QString TexteHorsPilulier(const std::vector<T_hp> &tabhp)
{
    QString t;
    for (size_t i = 0; i < tabhp.size() && i < 500; ++i) {
        const T_hp &e = tabhp[i];
        if (e.CodeCIP.isEmpty())
            break;
        const QString couleur = e.Aubesoin ? QStringLiteral("#0000FF")
            : e.Manuel                     ? QStringLiteral("#008000")
                                           : QStringLiteral("#FF0000");
        t += QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\"> ") + e.NomMedicament.left(20)
            + QLatin1Char(' ') + NettoieTexte(e.Posologie) + QStringLiteral("</FONT><br>");
    }
    return t;
}

int LignesHorsPilulier(const std::vector<T_hp> &tabhp)
{
    int n = 0;
    for (size_t i = 0; i < tabhp.size() && i < 500 && !tabhp[i].CodeCIP.isEmpty(); ++i)
        ++n;
    return n;
}

QString FichierTempo()
{
    return QDir(RepApplication.isEmpty() ? QDir::tempPath() : RepApplication).filePath(QStringLiteral("tempo"));
}

QImage LogoAlveole(const QString &fichier, const QString &tempo)
{
    const QImage source = ChargeImageFichier(fichier);
    if (source.isNull())
        return {};
    const QString ext = QFileInfo(fichier).suffix().toUpper();
    if (ext != QLatin1String("JPG") && ext != QLatin1String("JPEG"))
        return source;
    QImage reduite;
    RedimensionneJpeg(source, reduite, 320);
    if (!tempo.isEmpty())
        EcritFichierTravail(tempo, EncodeJpeg(reduite));
    return reduite;
}

std::unique_ptr<report::Report> CreeTQRSEMAINE(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRSEMAINE>(c, partiel);
}

std::unique_ptr<report::Report> CreeTQRsupplement(const ContexteFeuille &c, bool partiel)
{
    return std::make_unique<TQRsupplement>(c, partiel);
}

FabriqueFeuille FabriqueSemaine(bool partiel)
{
    return [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINE(c, partiel); };
}

FabriqueFeuille FabriqueSupplement(bool partiel)
{
    return [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel); };
}
