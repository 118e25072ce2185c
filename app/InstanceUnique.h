#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One Kinolux writing to a data folder: the first start takes the folder's lock
// (`kinolux.lock`, beside the catalogue) and listens for the later ones; a later start on the
// same folder tells the running one to come to the front and gives up. A lock left by a run that
// died is taken over, even one it had no time to write. Folders of other users, or other folders,
// are independent. A folder opened read-only is never written, its lock neither: there the
// socket alone tells a later start that a run is on it.
class InstanceUnique final : public QObject
{
    Q_OBJECT

public:
    enum class Acces
    {
        Pris,           // this run has the folder
        Occupe,         // a live run holds it
        DisquePlein,    // the lock cannot be written: no room left
        DossierProtege, // the lock cannot be written: a read-only folder or disk
        Impossible      // the lock cannot be written for another reason, told by message()
    };
    // The system's error number of a write like the lock's in a folder, 0 when it succeeds.
    using EssaiEcriture = std::function<int(const QString &dossier)>;

    explicit InstanceUnique(const QString &repertoire, QObject *parent = nullptr);
    ~InstanceUnique() override;

    // Takes the folder. When it cannot, a run holding it is not called: appeler() does it once
    // the user has read why this start gives up.
    Acces acquerir();
    // The same for a folder opened read-only: no lock is written.
    Acces acquerirSansVerrou();
    // Asks the run holding the folder to come to the front.
    void appeler() const;
    // What the user is told when acquerir gave `acces` (not Pris), naming the folder.
    QString message(Acces acces) const;

    // Tells why a lock could not be written; by default a real write in the folder, a disk
    // without a byte left counting as full.
    void definirEssaiEcriture(EssaiEcriture essai);

    // The name of the local socket of a folder (one per folder and user).
    static QString nomServeur(const QString &repertoire);

signals:
    // Another start on the same folder asked for the window.
    void appelee();

private:
    void ecouter();
    Acces diagnostiquer();

    QString m_repertoire;
    EssaiEcriture m_essaiEcriture;
    int m_erreur = 0;
    QLockFile m_verrou;
    QLocalServer *m_serveur = nullptr;
};
