/*
 * Keeps the catalogue's change journal on disk and reads it back. The heading is a mark followed
 * by a QDataStream block holding the version and the Base. Each record is framed as a
 * little-endian length and CRC-32 over a body, and the body is a QDataStream list of changes, each
 * encoded alone by coder. Ecrivain writes the heading to a side file, renames it into place, then
 * appends records, syncing each with fdatasync. lireOctets walks the records and stops at the
 * first that is short, too long, fails its CRC or does not decode, reporting finValide so that
 * reprendre can cut the tail. The changes read are then replayed either by place through appliquer
 * or by idFilm through rejouerParFiche.
 */
#include "catalogue/Journal.h"

#include "catalogue/ChampsFiche.h"
#include "catalogue/Erreur.h"
#include "catalogue/RaisonsFrancaises.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Journal {

namespace {

// sizeof counts the terminating NUL, so the mark compared and written is the 16 bytes up to and
// including the newline.
constexpr char k_marque[] = "KINOLUX-JOURNAL\n";
constexpr qsizetype k_longueurMarque = sizeof(k_marque) - 1;
// lireOctets accepts only this exact value: a heading with any other version makes the file not a
// journal.
constexpr quint32 k_version = 1;
// A record's length and CRC, little-endian.
constexpr qsizetype k_enTeteEnregistrement = 8;
// No change of a catalogue comes near: a longer length is a damaged record.
constexpr quint32 k_enregistrementMaximal = 1024u * 1024 * 1024;
// Pinned so that the bytes do not depend on the stream version of the Qt that writes or reads
// them.
constexpr QDataStream::Version k_versionFlux = QDataStream::Qt_6_0;
// The fewest bytes a card takes in a record: the length or count of each of its fields.
constexpr qint64 k_ficheMinimale = 4 * ChampsFiche::NombreChamps;

// The table for the reflected polynomial 0xEDB88320, built once on first call (a function-local
// static). Entry i is byte i shifted through eight rounds; entry 0 stays 0.
const std::array<quint32, 256> &tableCrc()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Writes every field that champs() lists, in that order, choosing the stream operator through the
// member-function pointer of the field's kind.
void ecrireFiche(QDataStream &flux, const TFicheFilm &fiche)
{
    using ChampsFiche::Genre;
    for (const ChampsFiche::Description &d : ChampsFiche::champs()) {
        switch (d.genre) {
        case Genre::Texte:
            flux << (fiche.*d.texte)();
            break;
        case Genre::Liste:
            flux << (fiche.*d.liste)();
            break;
        case Genre::Entier:
            flux << (fiche.*d.entier)();
            break;
        }
    }
}

// A list as QDataStream writes it (a count, then each element), read without trusting the count:
// Qt's own reading reserves room for it first, and a damaged count asks for gigabytes.
template <typename T> bool lireListe(QDataStream &flux, QList<T> &liste)
{
    quint32 nombre = 0;
    flux >> nombre;
    // Each element takes at least the four bytes of its length.
    if (flux.status() != QDataStream::Ok || qint64(nombre) * 4 > flux.device()->bytesAvailable()) {
        flux.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // The list is cleared only once the count has passed the check, so a refused count leaves the
    // caller's list as it was. A failed element ends the loop, keeps what was read before it and
    // leaves the failure in the stream's status.
    liste.clear();
    for (quint32 i = 0; i < nombre && flux.status() == QDataStream::Ok; ++i) {
        T element;
        flux >> element;
        liste.append(std::move(element));
    }
    return flux.status() == QDataStream::Ok;
}

// The idFilm is read first because it builds the card. A field with none of the three setters
// takes nothing from the stream. A failed list read is not checked here: it shows in the stream's
// status, which decoder checks afterwards.
TFicheFilm lireFiche(QDataStream &flux)
{
    using ChampsFiche::Genre;
    QString idFilm;
    flux >> idFilm;
    TFicheFilm fiche(idFilm);
    for (const ChampsFiche::Description &d : ChampsFiche::champs()) {
        if (d.ecrireTexte) {
            QString texte;
            flux >> texte;
            (fiche.*d.ecrireTexte)(texte);
        } else if (d.listePropre) {
            QStringList liste;
            lireListe(flux, liste);
            (fiche.*d.listePropre)() = std::move(liste);
        } else if (d.ecrireEntier) {
            qint32 entier = 0;
            flux >> entier;
            (fiche.*d.ecrireEntier)(entier);
        }
    }
    return fiche;
}

void ecrireLE(QByteArray &octets, quint32 valeur)
{
    for (int i = 0; i < 4; ++i)
        octets.append(char((valeur >> (8 * i)) & 0xFF));
}

// Reads exactly four bytes, from p[3] down to p[0]; the bytes 01 00 00 00 give 1. The caller makes
// sure the four bytes exist.
quint32 lireLE(const char *p)
{
    quint32 valeur = 0;
    for (int i = 3; i >= 0; --i)
        valeur = (valeur << 8) | quint8(p[i]);
    return valeur;
}

QString raisonSysteme()
{
    return RaisonsFrancaises::systemeCourant();
}

// The folder's entry of a renamed file reaches the disk too.
void synchroniserDossier(const QString &fichier)
{
    // A folder that cannot be opened is passed over without an error, and fsync's result is not
    // looked at.
    const int fd = ::open(QFile::encodeName(QFileInfo(fichier).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray enTete(const Base &base)
{
    QByteArray octets(k_marque, k_longueurMarque);
    // Append opens the buffer at its end, so the stream writes after the mark instead of over it.
    QDataStream flux(&octets, QIODevice::WriteOnly | QIODevice::Append);
    flux.setVersion(k_versionFlux);
    // QDataStream writes big-endian: a quint32 version, the hash as a length and its bytes, then
    // the size as a qint64.
    flux << k_version << base.hash << base.taille;
    return octets;
}

} // namespace

quint32 crc32(const char *donnees, qsizetype taille)
{
    const auto &table = tableCrc();
    // Starts from all ones and inverts at the end, one table lookup per byte. "123456789" gives
    // 0xCBF43926, and no bytes at all give 0.
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < taille; ++i)
        c = table[(c ^ quint8(donnees[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray coder(const Changement &changement)
{
    QByteArray octets;
    QDataStream flux(&octets, QIODevice::WriteOnly);
    flux.setVersion(k_versionFlux);
    // The genre takes one byte, index and nombre take eight each, then come the card count and the
    // cards.
    flux << quint8(changement.genre) << changement.index << changement.nombre
         << quint32(changement.fiches.size());
    for (const TFicheFilm &fiche : changement.fiches)
        ecrireFiche(flux, fiche);
    // Older journals end here: what follows is read only when it is there.
    if (!changement.identifiants.isEmpty())
        flux << changement.identifiants;
    return octets;
}

Changement decoder(const QByteArray &corps)
{
    QDataStream flux(corps);
    flux.setVersion(k_versionFlux);
    Changement changement;
    quint8 genre = 0;
    quint32 nombreFiches = 0;
    flux >> genre >> changement.index >> changement.nombre >> nombreFiches;
    // The card count is checked against the body's size before the reserve below, so a damaged
    // count is refused instead of reserving room for billions of cards.
    if (flux.status() != QDataStream::Ok || genre < 1 || genre > 4 ||
        qint64(nombreFiches) * k_ficheMinimale > corps.size())
        throw Erreur(u"Enregistrement du journal illisible."_s);
    changement.genre = Changement::Genre(genre);
    changement.fiches.reserve(nombreFiches);
    for (quint32 i = 0; i < nombreFiches; ++i)
        changement.fiches.push_back(lireFiche(flux));
    // Identifiers are read only when bytes remain after the cards. After that, any failed read or
    // any byte left over makes the whole body unreadable.
    if (flux.status() == QDataStream::Ok && !flux.atEnd())
        lireListe(flux, changement.identifiants);
    if (flux.status() != QDataStream::Ok || !flux.atEnd())
        throw Erreur(u"Enregistrement du journal illisible."_s);
    return changement;
}

void appliquer(const Changement &changement, Catalogue &fiches)
{
    const auto taille = qint64(fiches.size());
    const qint64 index = changement.index;
    const auto horsLimites = [] {
        return Erreur(u"List index out of bounds"_s);
    };
    using Genre = Changement::Genre;
    // For a catalogue of 5 cards: Inserer at 5 appends, while Remplacer at 5 raises; Retirer at 3
    // with nombre 2 removes the last two, and with nombre 3 it raises. Tout ignores index.
    switch (changement.genre) {
    case Genre::Inserer: {
        if (index < 0 || index > taille)
            throw horsLimites();
        // The copies are all made before the insertion, so a throwing copy leaves the catalogue
        // untouched.
        Catalogue nouvelles;
        for (const TFicheFilm &fiche : changement.fiches)
            nouvelles.push_back(std::make_unique<TFicheFilm>(fiche));
        fiches.insert(fiches.begin() + index, std::make_move_iterator(nouvelles.begin()),
                      std::make_move_iterator(nouvelles.end()));
        break;
    }
    case Genre::Remplacer:
        if (index < 0 || index >= taille || changement.fiches.size() != 1)
            throw horsLimites();
        *fiches[size_t(index)] = changement.fiches.front();
        break;
    case Genre::Retirer:
        if (index < 0 || changement.nombre < 0 || index + changement.nombre > taille)
            throw horsLimites();
        fiches.erase(fiches.begin() + index, fiches.begin() + index + changement.nombre);
        break;
    case Genre::Tout:
        fiches.clear();
        for (const TFicheFilm &fiche : changement.fiches)
            fiches.push_back(std::make_unique<TFicheFilm>(fiche));
        break;
    }
}

namespace {

// A linear search that returns the first card with this idFilm, or -1. Each replayed change scans
// the whole catalogue.
qsizetype placeDe(const Catalogue &fiches, const QString &idFilm)
{
    for (size_t i = 0; i < fiches.size(); ++i) {
        if (fiches[i]->idFilm() == idFilm)
            return qsizetype(i);
    }
    return -1;
}

} // namespace

Reprise rejouerParFiche(const std::vector<std::vector<Changement>> &enregistrements,
                        Catalogue &fiches)
{
    using Genre = Changement::Genre;
    Reprise reprise;
    const auto absente = [&reprise](const QString &quoi, const QString &idFilm) {
        reprise.ecartes.append(
            u"%1 de « %2 » : la fiche n'est plus au catalogue"_s.arg(quoi, idFilm));
    };
    for (const auto &enregistrement : enregistrements) {
        for (const Changement &changement : enregistrement) {
            switch (changement.genre) {
            // Index is ignored here: new cards go at the end, and an idFilm already present is
            // reported instead of being duplicated.
            case Genre::Inserer:
                for (const TFicheFilm &fiche : changement.fiches) {
                    if (placeDe(fiches, fiche.idFilm()) >= 0) {
                        reprise.ecartes.append(
                            u"l'ajout de « %1 » : la fiche est déjà au catalogue"_s.arg(
                                fiche.idFilm()));
                        continue;
                    }
                    fiches.push_back(std::make_unique<TFicheFilm>(fiche));
                    ++reprise.appliques;
                }
                break;
            case Genre::Remplacer: {
                // A Remplacer without exactly one card is neither applied nor reported.
                if (changement.fiches.size() != 1)
                    break;
                const TFicheFilm &nouvelle = changement.fiches.front();
                // The first identifier is the card's id before the change. Journals that did not
                // keep identifiers fall back to the new card's own id.
                const QString ancien = changement.identifiants.value(0, nouvelle.idFilm());
                const qsizetype i = placeDe(fiches, ancien);
                if (i < 0) {
                    absente(u"la modification"_s, ancien);
                    // Inside the switch, continue moves to the next change, exactly as break
                    // would.
                    continue;
                }
                *fiches[size_t(i)] = nouvelle;
                ++reprise.appliques;
                break;
            }
            case Genre::Retirer:
                // Without one idFilm for each removed card, there is no way to know which cards to
                // take out by identity, so the whole removal is left out.
                if (changement.identifiants.size() != changement.nombre) {
                    reprise.ecartes.append(
                        u"la suppression de %1 fiche(s) : le journal ne dit pas lesquelles"_s.arg(
                            changement.nombre));
                    continue;
                }
                for (const QString &idFilm : changement.identifiants) {
                    const qsizetype i = placeDe(fiches, idFilm);
                    if (i < 0) {
                        absente(u"la suppression"_s, idFilm);
                        continue;
                    }
                    fiches.erase(fiches.begin() + i);
                    ++reprise.appliques;
                }
                break;
            case Genre::Tout:
                fiches.clear();
                for (const TFicheFilm &fiche : changement.fiches)
                    fiches.push_back(std::make_unique<TFicheFilm>(fiche));
                // A whole-catalogue replacement counts as a single change applied, however many
                // cards it holds.
                ++reprise.appliques;
                break;
            }
        }
    }
    return reprise;
}

Lecture lire(const QString &fichier)
{
    QFile entree(fichier);
    // A file that cannot be opened gives the same result as one with the wrong heading: valide
    // stays false.
    if (!entree.open(QIODevice::ReadOnly))
        return {};
    return lireOctets(entree.readAll());
}

Lecture lireOctets(const QByteArray &octets)
{
    Lecture lecture;
    if (!octets.startsWith(QByteArrayView(k_marque, k_longueurMarque)))
        return lecture;
    QDataStream flux(octets.mid(k_longueurMarque));
    flux.setVersion(k_versionFlux);
    quint32 version = 0;
    flux >> version >> lecture.base.hash >> lecture.base.taille;
    if (flux.status() != QDataStream::Ok || version != k_version)
        return lecture;
    lecture.valide = true;

    // The stream reads a copy starting after the mark, so its device position is added to the
    // mark's length to get a place in the whole file.
    qsizetype position = k_longueurMarque + qsizetype(flux.device()->pos());
    lecture.finValide = position;
    while (position < octets.size()) {
        const qsizetype reste = octets.size() - position;
        const char *p = octets.constData() + position;
        const quint32 longueur = reste >= k_enTeteEnregistrement ? lireLE(p) : 0;
        // For example, five bytes left make a cut-short record, as does a length over 1 GiB, a
        // body running past the end, or a CRC mismatch. In each case finValide stays at the end of
        // the last whole record.
        if (reste < k_enTeteEnregistrement || longueur > k_enregistrementMaximal ||
            qsizetype(longueur) > reste - k_enTeteEnregistrement ||
            crc32(p + k_enTeteEnregistrement, longueur) != lireLE(p + 4)) {
            lecture.tronque = true;
            break;
        }
        // One record is one command: its changes come back together or not at all.
        const QByteArray corps(p + k_enTeteEnregistrement, longueur);
        QDataStream changements(corps);
        changements.setVersion(k_versionFlux);
        QList<QByteArray> corpsChangements;
        lireListe(changements, corpsChangements);
        std::vector<Changement> decodes;
        try {
            if (changements.status() != QDataStream::Ok || !changements.atEnd())
                throw Erreur(QString());
            for (const QByteArray &c : std::as_const(corpsChangements))
                decodes.push_back(decoder(c));
        } catch (const Erreur &) {
            lecture.tronque = true;
            break;
        }
        // decodes is kept only once every change of the record has decoded.
        lecture.enregistrements.push_back(std::move(decodes));
        position += k_enTeteEnregistrement + qsizetype(longueur);
        lecture.finValide = position;
    }
    return lecture;
}

Ecrivain::~Ecrivain()
{
    fermer();
}

void Ecrivain::commencer(const QString &fichier, const Base &base)
{
    fermer();
    const QString provisoire = fichier + u".tmp"_s;
    const QByteArray tete = enTete(base);
    {
        // The block closes the QFile before the rename. The fdatasync puts the heading on the disk
        // before the rename can replace an older journal.
        QFile sortie(provisoire);
        if (!sortie.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            sortie.write(tete) != tete.size() || !sortie.flush() ||
            ::fdatasync(sortie.handle()) != 0)
            throw Erreur(u"Impossible d'écrire le journal « %1 » : %2"_s.arg(
                QDir::toNativeSeparators(fichier),
                RaisonsFrancaises::traduire(sortie.errorString())));
    }
    if (::rename(QFile::encodeName(provisoire).constData(),
                 QFile::encodeName(fichier).constData()) != 0) {
        // The reason is taken before QFile::remove, which could otherwise change errno.
        const QString raison = raisonSysteme();
        QFile::remove(provisoire);
        throw Erreur(u"Impossible d'écrire le journal « %1 » : %2"_s.arg(
            QDir::toNativeSeparators(fichier), raison));
    }
    synchroniserDossier(fichier);
    // The heading's size becomes the valid end, so the new file is opened with writes placed just
    // after the heading.
    reprendre(fichier, tete.size());
}

void Ecrivain::reprendre(const QString &fichier, qint64 finValide)
{
    fermer();
    // Without O_CREAT, a missing file fails. Without O_APPEND, the lseek to the end after
    // ftruncate is what places the next records after the kept ones.
    const int fd = ::open(QFile::encodeName(fichier).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, finValide) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
        // Taken before close, which could change errno.
        const QString raison = raisonSysteme();
        if (fd >= 0)
            ::close(fd);
        throw Erreur(u"Impossible d'écrire le journal « %1 » : %2"_s.arg(
            QDir::toNativeSeparators(fichier), raison));
    }
    m_fichier = fichier;
    m_fd = fd;
}

void Ecrivain::ajouter(const std::vector<Changement> &changements)
{
    QList<QByteArray> corps;
    corps.reserve(qsizetype(changements.size()));
    for (const Changement &changement : changements)
        corps.append(coder(changement));
    QByteArray contenu;
    {
        QDataStream flux(&contenu, QIODevice::WriteOnly);
        flux.setVersion(k_versionFlux);
        // The record's body is the serialized list: a count, then each encoded change with its
        // length. An empty vector still makes a record of 12 bytes (eight of framing and four for
        // a count of zero), and lireOctets reads it back as a command without changes.
        flux << corps;
    }
    QByteArray enregistrement;
    enregistrement.reserve(k_enTeteEnregistrement + contenu.size());
    ecrireLE(enregistrement, quint32(contenu.size()));
    ecrireLE(enregistrement, crc32(contenu.constData(), contenu.size()));
    enregistrement.append(contenu);
    ecrire(enregistrement);
}

// Partial writes are resumed, and EINTR is retried without losing progress.
void Ecrivain::ecrire(const QByteArray &octets)
{
    if (m_fd < 0)
        throw Erreur(u"Le journal des modifications n'est pas ouvert."_s);
    const char *p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(m_fd, p, size_t(reste));
        if (ecrits < 0 && errno == EINTR)
            continue;
        if (ecrits <= 0) {
            const QString raison = raisonSysteme();
            // What was written of the record is cut: the journal stays whole.
            ::ftruncate(m_fd, ::lseek(m_fd, 0, SEEK_CUR) - (octets.size() - reste));
            throw Erreur(u"Impossible d'écrire le journal « %1 » : %2"_s.arg(
                QDir::toNativeSeparators(m_fichier), raison));
        }
        p += ecrits;
        reste -= ecrits;
    }
    // When fdatasync fails, the record stays in the file even though an error is raised.
    if (::fdatasync(m_fd) != 0)
        throw Erreur(u"Impossible d'écrire le journal « %1 » : %2"_s.arg(
            QDir::toNativeSeparators(m_fichier), raisonSysteme()));
}

void Ecrivain::fermer()
{
    // Calling fermer again does nothing, since m_fd is already -1; errors from close are not
    // looked at.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace Journal
