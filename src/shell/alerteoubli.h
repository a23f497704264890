#pragma once
// The missed-production alert: how many active patients of the dossier see
// their last organizer run out before today + the warning delay, and the
// small notification in the bottom right corner of the screen that says so
// (a click on it opens the planning). The notification never takes the
// focus: the main window runs the alert on each of its activations, and a
// notification that took the focus and gave it back would run it again.

#include "platform/rtl/datetime.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QTimer;
namespace db { class Connection; }

/// The dossier's alert options, as T_MISC stores them now.
struct OptionsOubli {
    bool nePasTester = false;   // NEPASTESTEROUBLI: no alert at all
    int delai = 0;              // DELAIALERTEOUBLI: days ahead the alert looks at
};
OptionsOubli LitOptionsOubli(db::Connection &c);

/// The count of the alert.
struct ComptageOubli {
    int NbOubli = 0;               // active patients due
    rtl::TDateTime Limite = 0;     // today + the delay: due when covered until before it
};

/// Counts the active patients ("ACTIF <> 0", whatever the main list shows)
/// whose last covered day (every history row counts, CouvertureHistorique)
/// is before today + the delay; a patient never printed is always counted.
ComptageOubli CalculeOubli(db::Connection &c, rtl::TDateTime aujourdhui, int delai);

/// "Attention !<br>2 pilulier(s) sont à imprimer pour le 18/03/2024<br>Cliquez ici pour consulter".
QString TexteAlerteOubli(const ComptageOubli &c);

/// What the alert shows now: nothing when the dossier switched it off or no
/// patient is due, else the notification's text.
std::optional<QString> MessageAlerteOubli(db::Connection &c, rtl::TDateTime aujourdhui);

/// The notification "AdvAlerte": bottom right of the screen, one message at a
/// time, fading in to an opacity of 220 / 255, hidden after 4 seconds. It is
/// a window the system never activates (a tool tip's kind), so it stays above
/// the others for those 4 seconds.
class TAlerteOubli : public QWidget {
    Q_OBJECT
public:
    static constexpr int DureeMs = 4000;
    static constexpr double Opacite = 220.0 / 255.0;

    explicit TAlerteOubli(QWidget *fenetrePrincipale);

    /// Replaces the message and shows it in the corner (its delay starts again).
    void Affiche(const QString &html);
    void Cache();
    QString message() const;
    QLabel *Texte = nullptr;

signals:
    /// The pharmacist clicked the notification (it is hidden first).
    void clique();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void place();
    QTimer *m_minuterie = nullptr;
    QPropertyAnimation *m_fondu = nullptr;
};
