#include "catalogue/RepertoireDonnees.h"

#include "catalogue/Erreur.h"
#include "catalogue/RaisonsFrancaises.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace RepertoireDonnees {

namespace {

QString natif(const QString &chemin)
{
    return QDir::toNativeSeparators(chemin);
}

// The first reason the folder or its IMAGES_FILMS refuses a new file; 0 when neither does.
int refusEcriture(const QString &dossier)
{
    const int erreur = essaiEcriture(dossier);
    const QString images = QDir(dossier).filePath(u"IMAGES_FILMS"_s);
    return erreur == 0 && QFileInfo(images).isDir() ? essaiEcriture(images) : erreur;
}

void creerDossier(const QString &dossier)
{
    if (!QDir().mkpath(dossier) || !QFileInfo(dossier).isDir())
        throw Erreur(u"Impossible de créer le dossier « %1 »."_s.arg(natif(dossier)));
}

void copierFichier(const QString &source, const QString &cible)
{
    if (QFileInfo::exists(cible) || QFileInfo(cible).isSymLink())
        return;
    // QFile::copy writes a temporary file beside the target and renames it: an interrupted
    // copy never leaves a truncated file that the next start would take for the user's.
    QFile fichier(source);
    if (!fichier.copy(cible))
        throw Erreur(u"Impossible de copier « %1 » vers « %2 » : %3"_s.arg(
            natif(source), natif(cible), fichier.errorString()));
    // A file delivered read-only must still be rewritable in the user's folder (the title index
    // is updated in place).
    QFile::setPermissions(cible, QFile::permissions(cible) | QFile::ReadOwner | QFile::WriteOwner);
}

void copierDossier(const QString &source, const QString &cible)
{
    creerDossier(cible);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir racine(source);
    while (it.hasNext()) {
        const QFileInfo info(it.nextFileInfo());
        const QString destination = QDir(cible).filePath(racine.relativeFilePath(info.filePath()));
        if (info.isDir())
            creerDossier(destination);
        else
            copierFichier(info.filePath(), destination);
    }
}

} // namespace

const QStringList &fichiersLivres()
{
    static const QStringList fichiers = {u"baseFilmModele.bdf"_s, u"movies.txt"_s, u"icones"_s,
                                         u"IMAGES_FILMS"_s, u"kinolux.ini"_s};
    return fichiers;
}

int essaiEcriture(const QString &dossier, qint64 octets)
{
    static std::atomic<unsigned> compteur{0};
    const QByteArray chemin = QFile::encodeName(QDir(dossier).filePath(
        u".kinolux-essai-%1-%2"_s.arg(::getpid()).arg(compteur.fetch_add(1))));
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int erreur = 0;
    const QByteArray octetsEssai(octets, 'K');
    for (qint64 ecrits = 0; ecrits < octets && erreur == 0;) {
        const ssize_t n = ::write(fd, octetsEssai.constData() + ecrits, size_t(octets - ecrits));
        if (n > 0)
            ecrits += n;
        else if (n == 0 || errno != EINTR)
            erreur = n == 0 ? ENOSPC : errno;
    }
    ::close(fd);
    ::unlink(chemin.constData());
    return erreur;
}

bool accessibleEnEcriture(const QString &dossier)
{
    return refusEcriture(dossier) == 0;
}

QString dossierPersonnel()
{
    QString donnees = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative paths are to be ignored, as if the variable were unset.
    if (donnees.isEmpty() || QDir::isRelativePath(donnees))
        donnees = QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(donnees + u"/kinolux"_s);
}

void completer(const QString &programme, const QString &cible)
{
    creerDossier(cible);
    const QDir source(programme);
    const QDir destination(cible);
    for (const QString &nom : fichiersLivres()) {
        const QFileInfo livre(source.filePath(nom));
        if (livre.isDir())
            copierDossier(livre.filePath(), destination.filePath(nom));
        else if (livre.isFile())
            copierFichier(livre.filePath(), destination.filePath(nom));
    }
}

Choix choisir(const QString &programme)
{
    // A full disk is no reason to leave the folder: it stays the user's, and the lock then says
    // the disk is full.
    const int refus = refusEcriture(programme);
    if (refus == 0 || refus == ENOSPC || refus == EDQUOT)
        return {programme, {}};
    if (QFileInfo::exists(QDir(programme).filePath(u"baseFilm.bdf"_s)))
        return {programme, RaisonsFrancaises::systeme(refus)};
    const QString personnel = dossierPersonnel();
    completer(programme, personnel);
    if (!accessibleEnEcriture(personnel))
        throw Erreur(u"Impossible d'écrire dans le dossier « %1 »."_s.arg(natif(personnel)));
    return {personnel, {}};
}

} // namespace RepertoireDonnees
