/*
 * Loads XML catalogues from a file or from bytes into a pugixml document parsed in place, after
 * turning text declared as Windows-1252 or Latin-1 into UTF-8. A failed parse becomes a French
 * reason with the line where it stopped. The bytes the document points into live in a Tampon:
 * anonymous mapped memory, or the heap under AddressSanitizer. That Tampon must outlive the
 * document. Outside AddressSanitizer, pugixml's own allocations are routed at start-up to 8 MB
 * huge-page areas that all threads share under one mutex. The code also checks UTF-8, writes
 * QStrings as UTF-8 that XML accepts, buffers device writes in 1 MB blocks with an optional hash
 * on another thread, and shares decoded strings.
 */
#include "catalogue/DocumentXml.h"

#include "catalogue/RaisonsFrancaises.h"
#include "import/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
// Set to 1 when building with AddressSanitizer, found through GCC's macro or Clang's feature test,
// and to 0 otherwise; it selects heap memory instead of mappings further down.
#define KINOLUX_SOUS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KINOLUX_SOUS_ASAN 1
#endif
#endif
#ifndef KINOLUX_SOUS_ASAN
#define KINOLUX_SOUS_ASAN 0
#endif

using namespace Qt::StringLiterals;

namespace {

// Exactly the four characters XML counts as white space.
bool estBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The UTF-8 form of every Windows-1252 byte.
struct Utf8
{
    // Each byte decodes to one UTF-16 unit, so its UTF-8 form takes 1 to 3 bytes.
    char octets[3];
    unsigned char longueur;
};

const std::array<Utf8, 256> &tableUtf8()
{
    // Built once by decoding all 256 byte values with the program's own Windows-1252 decoder; byte
    // 0xE9 ('é'), for example, gives the two bytes C3 A9. A function-local static makes the build
    // thread-safe.
    static const std::array<Utf8, 256> table = [] {
        std::array<Utf8, 256> t{};
        QByteArray tous(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            tous[i] = char(i);
        const QString texte = Windows1252::decoder(tous);
        for (int i = 0; i < 256; ++i) {
            // This relies on one UTF-16 unit per byte, so that position i in texte is byte i.
            const QByteArray utf8 = QStringView(texte).sliced(i, 1).toUtf8();
            t[i].longueur = static_cast<unsigned char>(utf8.size());
            std::memcpy(t[i].octets, utf8.constData(), size_t(utf8.size()));
        }
        return t;
    }();
    return table;
}

void windows1252VersUtf8(const DocumentXml::Tampon &source, DocumentXml::Tampon &cible)
{
    const auto &table = tableUtf8();
    const auto *entree = reinterpret_cast<const unsigned char *>(source.donnees());
    size_t taille = 0;
    // The first pass sums the output length so that the target is mapped once at its exact size,
    // and the second pass copies; "Café" in 4 bytes gives 5 bytes.
    for (size_t i = 0; i < source.taille(); ++i)
        taille += table[entree[i]].longueur;
    char *p = cible.allouer(taille);
    for (size_t i = 0; i < source.taille(); ++i) {
        const Utf8 &u = table[entree[i]];
        for (unsigned char k = 0; k < u.longueur; ++k)
            *p++ = u.octets[k];
    }
}

// Bytes declared in Windows-1252 or Latin-1 are turned into UTF-8.
void convertirSiDeclare(DocumentXml::Tampon &tampon)
{
    // Only a declaration naming such an encoding triggers conversion; other text stays as read and
    // goes to pugixml's own detection.
    if (DocumentXml::declareWindows1252(tampon.octets())) {
        DocumentXml::Tampon converti;
        windows1252VersUtf8(tampon, converti);
        // The converted bytes take the place of the read ones, which are released when converti
        // goes out of scope.
        tampon.echanger(converti);
    }
}

void lireOctets(const QString &chemin, DocumentXml::Chargement &resultat,
                DocumentXml::Tampon &tampon)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened gets a fixed reason when the path does not exist, and Qt's
        // message translated otherwise; ouvert stays false in both cases.
        if (!QFileInfo::exists(chemin)) {
            resultat.raison = u"fichier introuvable"_s;
        } else {
            resultat.raison = RaisonsFrancaises::traduire(fichier.errorString());
        }
        return;
    }
    const qint64 taille = fichier.size();
    // Checked before anything is allocated, so an oversized file never maps memory; the reason
    // gives the limit in MiB.
    if (taille > DocumentXml::k_tailleMaximale) {
        resultat.raison =
            u"le fichier fait plus de %1 Mio, la taille maximale d'un catalogue"_s.arg(
                DocumentXml::k_tailleMaximale / (1024 * 1024));
        return;
    }
    char *p = tampon.allouer(size_t(taille));
    qint64 lus = 0;
    // The loop stops early when read returns 0 or less, and the buffer is then cut to the lus
    // bytes actually read.
    while (lus < taille) {
        const qint64 n = fichier.read(p + lus, taille - lus);
        if (n <= 0)
            break;
        lus += n;
    }
    if (fichier.error() != QFileDevice::NoError) {
        resultat.raison = RaisonsFrancaises::traduire(fichier.errorString());
        tampon.liberer();
        return;
    }
    tampon.reduire(size_t(lus));
    // ouvert is set only once the bytes are in, so callers can tell an unreadable file from a
    // malformed one.
    resultat.ouvert = true;
    convertirSiDeclare(tampon);
}

void copierOctets(QByteArrayView octets, DocumentXml::Tampon &tampon)
{
    char *p = tampon.allouer(size_t(octets.size()));
    // The copy is skipped for empty input, whose data pointer may be null.
    if (!octets.isEmpty())
        std::memcpy(p, octets.data(), size_t(octets.size()));
    convertirSiDeclare(tampon);
}

int ligne(QByteArrayView texte, qsizetype position)
{
    // Lines count from 1, and \n, \r\n and a lone \r each end one line. For "a\r\nb\rc" at
    // position 5 ('c') the result is 3: the \r of \r\n is not counted, and the lone \r is.
    int n = 1;
    // Clamped, so a position past the end counts every line of the text.
    const qsizetype fin = std::min(position, texte.size());
    for (qsizetype i = 0; i < fin; ++i) {
        if (texte[i] == '\n' ||
            (texte[i] == '\r' && (i + 1 >= texte.size() || texte[i + 1] != '\n')))
            ++n;
    }
    return n;
}

pugi::xml_parse_result analyser(pugi::xml_document &document, DocumentXml::Tampon &tampon,
                                unsigned int options)
{
    // pugixml parses in place: it rewrites the buffer and its nodes point into it. Converted bytes
    // are UTF-8 while their declaration still names another encoding, so UTF-8 is forced here;
    // other bytes are left to detection.
    return document.load_buffer_inplace(tampon.donnees(), tampon.taille(), options,
                                        DocumentXml::declareWindows1252(tampon.octets())
                                            ? pugi::encoding_utf8
                                            : pugi::encoding_auto);
}

// What the parser found, in French.
QString explication(pugi::xml_parse_status statut)
{
    // Any status not listed falls through to the generic reason at the end.
    switch (statut) {
    case pugi::status_ok:
        return {};
    case pugi::status_file_not_found:
        return u"fichier introuvable"_s;
    case pugi::status_io_error:
        return u"erreur de lecture"_s;
    case pugi::status_out_of_memory:
        return u"mémoire insuffisante"_s;
    case pugi::status_internal_error:
        return u"erreur interne de l'analyseur XML"_s;
    case pugi::status_unrecognized_tag:
        return u"balise incompréhensible"_s;
    case pugi::status_bad_pi:
        return u"déclaration ou instruction de traitement mal formée"_s;
    case pugi::status_bad_comment:
        return u"commentaire mal formé"_s;
    case pugi::status_bad_cdata:
        return u"section CDATA mal formée"_s;
    case pugi::status_bad_doctype:
        return u"déclaration de type de document mal formée"_s;
    case pugi::status_bad_pcdata:
        return u"texte mal formé"_s;
    case pugi::status_bad_start_element:
        return u"balise ouvrante mal formée"_s;
    case pugi::status_bad_attribute:
        return u"attribut mal formé"_s;
    case pugi::status_bad_end_element:
        return u"balise fermante mal formée"_s;
    case pugi::status_end_element_mismatch:
        return u"balise fermante qui ne ferme pas la balise ouverte"_s;
    case pugi::status_append_invalid_root:
        return u"élément racine invalide"_s;
    case pugi::status_no_document_element:
        return u"aucun élément, ce n'est pas un fichier XML"_s;
    }
    return u"fichier XML mal formé"_s;
}

// `original`: the bytes as they were before the parse rewrote them.
void expliquerAnalyse(const pugi::xml_parse_result &analyse, const DocumentXml::Tampon &original,
                      DocumentXml::Chargement &resultat)
{
    // The offset is a byte position in the parsed buffer, so lines are counted on the same bytes
    // before the parse altered them. The message looks like "ligne 12 : balise fermante mal formée
    // (…)", with pugixml's own description in parentheses.
    resultat.ligne = ligne(original.octets(), analyse.offset);
    resultat.raison =
        u"ligne %1 : %2 (%3)"_s.arg(resultat.ligne)
            .arg(explication(analyse.status), QString::fromUtf8(analyse.description()));
}

#if !KINOLUX_SOUS_ASAN
// The nodes and texts of a catalogue's document, millions of them, live in pages pugixml asks
// for 32 KB at a time. From the heap, each 4 KB of them costs a page fault when first written,
// a third of the time of a read or a save; carved from areas in huge pages, one fault gives
// 2 MB. An area is given back to the system once nothing in it is used any more: a document
// frees all its pages at once. Documents are made on several threads (imports, exports).
namespace Arenes {

// Each area is an 8 MB mapping. Before every block, k_entete bytes hold the address of its area,
// or null for a heap block.
constexpr size_t k_taille = size_t(8) << 20;
constexpr size_t k_entete = 16;
// Larger blocks (the buffer of a document parsed from a copy) come from the heap.
constexpr size_t k_plusGrand = k_taille / 8;

struct Arene
{
    size_t utilise;
    size_t vivants;
};
// The area header is rounded up to 16 bytes so that the first block stays 16-aligned; two size_t
// give 16.
constexpr size_t k_debut = (sizeof(Arene) + 15) & ~size_t(15);

std::mutex verrou;
Arene *courante = nullptr;

void *allouer(size_t taille)
{
    // The request plus its header, rounded up to 16: a 100-byte request takes 116, rounded to 128.
    const size_t total = (taille + k_entete + 15) & ~size_t(15);
    char *bloc = nullptr;
    Arene *arene = nullptr;
    // A block over 1 MB comes from malloc without taking the lock, and its header keeps a null
    // area.
    if (total > k_plusGrand) {
        bloc = static_cast<char *>(std::malloc(total));
        if (!bloc)
            return nullptr;
    } else {
        const std::lock_guard<std::mutex> garde(verrou);
        // A new area is mapped when there is none yet or when the block would overrun 8 MB; the
        // unused tail of the old area is left unused.
        if (!courante || courante->utilise + total > k_taille) {
            void *memoire =
                mmap(nullptr, k_taille, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memoire == MAP_FAILED)
                return nullptr;
            // Only a hint: without transparent huge pages the area still works in ordinary pages.
            madvise(memoire, k_taille, MADV_HUGEPAGE);
            // The area left is given back once its last block is.
            if (courante && courante->vivants == 0)
                munmap(courante, k_taille);
            // An old area that still has live blocks stays mapped. It is no longer courante, so
            // the liberer of its last block unmaps it.
            courante = new (memoire) Arene{k_debut, 0};
        }
        arene = courante;
        bloc = reinterpret_cast<char *>(arene) + arene->utilise;
        arene->utilise += total;
        ++arene->vivants;
    }
    // The area address goes in the block's first bytes, where liberer reads it back.
    std::memcpy(bloc, &arene, sizeof(arene));
    return bloc + k_entete;
}

void liberer(void *pointeur)
{
    if (!pointeur)
        return;
    char *bloc = static_cast<char *>(pointeur) - k_entete;
    Arene *arene = nullptr;
    std::memcpy(&arene, bloc, sizeof(arene));
    // A null header marks a malloc block, which is freed at once without the lock.
    if (!arene) {
        std::free(bloc);
        return;
    }
    const std::lock_guard<std::mutex> garde(verrou);
    if (--arene->vivants > 0)
        return;
    // The current area is kept for reuse, its fill reset to just past its header; any other area
    // is unmapped once empty.
    if (arene == courante)
        arene->utilise = k_debut;
    else
        munmap(arene, k_taille);
}

// Before main: no document exists yet whose memory came from elsewhere.
const bool installees = [] {
    // Installed during static initialisation, before any document can allocate with pugixml's
    // default functions, since liberer accepts only blocks that allouer made.
    pugi::set_memory_management_functions(allouer, liberer);
    return true;
}();

} // namespace Arenes
#endif

} // namespace

namespace DocumentXml {

Tampon::~Tampon()
{
    liberer();
}

char *Tampon::allouer(size_t taille)
{
    liberer();
#if KINOLUX_SOUS_ASAN
    // AddressSanitizer does not watch mapped memory: from the heap, a read past the end is seen.
    m_reserve = taille;
    // At least one byte, so that a null pointer can only mean a failed malloc.
    m_memoire = static_cast<char *>(std::malloc(std::max<size_t>(taille, 1)));
    if (!m_memoire)
        throw std::bad_alloc();
#else
    // One byte more, so that an empty file still maps some memory.
    m_reserve = taille + 1;
    void *memoire =
        mmap(nullptr, m_reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memoire == MAP_FAILED)
        throw std::bad_alloc();
    madvise(memoire, m_reserve, MADV_HUGEPAGE);
    m_memoire = static_cast<char *>(memoire);
#endif
    // m_taille is the size requested, without the extra mapped byte.
    m_taille = taille;
    return m_memoire;
}

void Tampon::liberer()
{
#if KINOLUX_SOUS_ASAN
    std::free(m_memoire);
#else
    // An empty Tampon has nothing mapped, so liberer can be called again safely after a first
    // call.
    if (m_memoire)
        munmap(m_memoire, m_reserve);
#endif
    m_memoire = nullptr;
    m_taille = m_reserve = 0;
}

Chargement charger(const QString &chemin, pugi::xml_document &document, Tampon &tampon,
                   unsigned int options)
{
    Chargement resultat;
    // The document is reset before the buffer is replaced, since its nodes point into the old
    // bytes that allouer frees.
    document.reset();
    lireOctets(chemin, resultat, tampon);
    if (!resultat.ouvert)
        return resultat;

    const pugi::xml_parse_result analyse = analyser(document, tampon, options);
    if (analyse) {
        resultat.analyse = true;
        return resultat;
    }
    // The parse rewrote the buffer: count the lines on a fresh copy.
    Chargement relu;
    Tampon original;
    lireOctets(chemin, relu, original);
    expliquerAnalyse(analyse, original, resultat);
    // After a failed parse the caller gets an empty document together with the reason.
    document.reset();
    return resultat;
}

Chargement chargerOctets(QByteArrayView octets, pugi::xml_document &document, Tampon &tampon,
                         unsigned int options)
{
    Chargement resultat;
    document.reset();
    copierOctets(octets, tampon);
    // Bytes handed in by the caller always count as open; only the parse can fail.
    resultat.ouvert = true;
    const pugi::xml_parse_result analyse = analyser(document, tampon, options);
    if (analyse) {
        resultat.analyse = true;
        return resultat;
    }
    Tampon original;
    copierOctets(octets, original);
    expliquerAnalyse(analyse, original, resultat);
    document.reset();
    return resultat;
}

int ligneDuFichier(const QString &chemin, qsizetype position)
{
    // Returns 0 when the file cannot be read. Otherwise it counts lines on the bytes as converted,
    // the same form that parse offsets refer to.
    Chargement lu;
    Tampon original;
    lireOctets(chemin, lu, original);
    return lu.ouvert ? ligne(original.octets(), position) : 0;
}

int ligneDesOctets(QByteArrayView octets, qsizetype position)
{
    Tampon original;
    copierOctets(octets, original);
    return ligne(original.octets(), position);
}

// Returns 0 for valid or unreadable text, and otherwise the line of the first invalid byte. A file
// declared as Windows-1252 is converted first and so always passes.
int ligneUtf8Invalide(const QString &chemin)
{
    Chargement lu;
    Tampon original;
    lireOctets(chemin, lu, original);
    const qsizetype position = utf8Invalide(original.octets());
    return lu.ouvert && position >= 0 ? ligne(original.octets(), position) : 0;
}

// Returns the offset of the first byte that starts an invalid sequence, or -1 when the whole text
// is valid.
qsizetype utf8Invalide(QByteArrayView octets)
{
    const auto *p = reinterpret_cast<const unsigned char *>(octets.data());
    const qsizetype taille = octets.size();
    qsizetype i = 0;
    while (i < taille) {
        // Eight bytes of ASCII at a time: most of a catalogue.
        if (i + 8 <= taille) {
            quint64 mot;
            std::memcpy(&mot, p + i, 8);
            // The mask tests the high bit of all eight bytes at once; if every bit is clear, the
            // eight bytes are ASCII.
            if ((mot & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        qsizetype suite = 0;
        char32_t point = 0;
        // Lead bytes C0 and C1 are left out because they could only start overlong forms, and F5
        // and above because they go beyond U+10FFFF. A stray continuation byte from 80 to BF also
        // falls to the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
            point = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is invalid: its last continuation byte, at i +
        // suite, must lie before taille.
        if (i + suite >= taille)
            return i;
        for (qsizetype k = 1; k <= suite; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            // For example, E2 82 AC gives 2, then (2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C =
            // 0x20AC; three bytes for a point of at least 0x800, so the sequence is valid.
            point = (point << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and points beyond U+10FFFF are not UTF-8.
        if ((suite == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (suite == 3 && (point < 0x10000 || point > 0x10FFFF)))
            return i;
        i += suite + 1;
    }
    return -1;
}

bool declareWindows1252(QByteArrayView octets)
{
    // Only a declaration at byte 0 counts, so a byte-order mark or leading white space means the
    // text is treated as undeclared.
    if (!octets.startsWith("<?xml") || octets.size() < 6 || !estBlanc(octets[5]))
        return false;
    // The end of the declaration is sought only in the first 4096 bytes.
    const qsizetype fin = octets.first(std::min<qsizetype>(octets.size(), 4096)).indexOf("?>");
    if (fin < 0)
        return false;
    const QByteArrayView declaration = octets.first(fin);
    // The first "encoding" in the declaration; its value may use either quote, with white space
    // allowed around the '='.
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return false;
    i += 8;
    while (i < fin && estBlanc(declaration[i]))
        ++i;
    if (i >= fin || declaration[i] != '=')
        return false;
    ++i;
    while (i < fin && estBlanc(declaration[i]))
        ++i;
    if (i >= fin || (declaration[i] != '"' && declaration[i] != '\''))
        return false;
    const char guillemet = declaration[i++];
    const qsizetype finNom = declaration.indexOf(guillemet, i);
    if (finNom < 0)
        return false;
    // Compared in lower case, so "ISO-8859-1" matches. A us-ascii file is converted too, and any
    // bytes above 0x7F in it are read as Windows-1252.
    const QByteArray nom = declaration.sliced(i, finNom - i).toByteArray().toLower();
    static constexpr std::array<const char *, 10> k_noms = {
        "windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
        "iso_8859-1",   "latin1", "latin-1",  "l1",         "us-ascii"};
    for (const char *candidat : k_noms) {
        if (nom == candidat)
            return true;
    }
    return false;
}

void versUtf8Xml(QStringView texte, std::string &sortie)
{
    const char16_t *d = texte.utf16();
    const qsizetype taille = texte.size();
    const size_t debut = sortie.size();
    // Three bytes are reserved per UTF-16 unit, the most one unit needs (a surrogate pair gives 4
    // bytes for 2 units); the string is then cut to what was written.
    sortie.resize(debut + 3 * static_cast<size_t>(taille));
    char *p = sortie.data() + debut;
    for (qsizetype i = 0; i < taille; ++i) {
        // Characters that XML 1.0 cannot carry are dropped: controls below 0x20 except tab, LF and
        // CR, unpaired surrogates, and U+FFFE and U+FFFF.
        const char32_t c = d[i];
        if (c < 0x80) {
            if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < taille && QChar::isLowSurrogate(d[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(d[i], d[i + 1]);
                ++i;
                *p++ = static_cast<char>(0xF0 | (u >> 18));
                *p++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        } else if (c < 0xFFFE) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Removes the unused part of the reservation; any bytes already in sortie before the call stay
    // untouched.
    sortie.resize(static_cast<size_t>(p - sortie.data()));
}

QString depuisUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
    return decodeur(utf8);
}

constexpr qsizetype k_bloc = 1 << 20;

EcrivainPeripherique::EcrivainPeripherique(QIODevice &peripherique, QCryptographicHash *hash)
    : m_peripherique(peripherique)
    , m_hash(hash)
{
    // One block is reserved, and write flushes it to the device when the next piece would not fit.
    m_bloc.reserve(k_bloc);
}

EcrivainPeripherique::~EcrivainPeripherique()
{
    if (m_hachage.valid())
        m_hachage.wait();
}

void EcrivainPeripherique::write(const void *donnees, size_t taille)
{
    // A piece larger than a block is still appended after the flush, so the buffer grows past its
    // reservation. Once a device write has failed, every later piece is dropped.
    if (m_bloc.size() + qsizetype(taille) > m_bloc.capacity() && !ecrireBloc())
        return;
    m_bloc.append(static_cast<const char *>(donnees), qsizetype(taille));
}

bool EcrivainPeripherique::ecrireBloc()
{
    if (!m_echec && !m_bloc.isEmpty()) {
        if (m_hash) {
            // One block hashed at a time, in order; the block is shared, not copied.
            if (m_hachage.valid())
                m_hachage.wait();
            // The hash's addData runs on another thread while this thread writes the same block to
            // the device.
            m_hachage = std::async(std::launch::async,
                                   [hash = m_hash, bloc = m_bloc] { hash->addData(bloc); });
        }
        // A short write counts as a failure and is not retried.
        m_echec = m_peripherique.write(m_bloc) != m_bloc.size();
    }
    if (m_hash) {
        // A fresh block: the one handed to the hash is still being read.
        m_bloc = QByteArray();
        m_bloc.reserve(k_bloc);
    } else {
        // Without a hash the same storage is reused and keeps its capacity.
        m_bloc.resize(0);
    }
    return !m_echec;
}

bool EcrivainPeripherique::terminer()
{
    // Flushes the last partial block and waits for the hash, so the hash covers every byte once
    // terminer returns; the destructor only waits.
    const bool reussi = ecrireBloc();
    if (m_hachage.valid())
        m_hachage.wait();
    return reussi;
}

QString TextesPartages::texte(const char *utf8)
{
    const std::string_view cle(utf8);
    // Texts longer than k_longueurMaximale are decoded on every call and never stored, so they do
    // not grow the table.
    if (cle.size() > k_longueurMaximale)
        return depuisUtf8(cle);
    // A key is decoded only the first time it is seen; later calls return the stored QString,
    // which shares its data.
    auto [entree, nouvelle] = m_textes.try_emplace(cle);
    if (nouvelle)
        entree->second = depuisUtf8(cle);
    return entree->second;
}

} // namespace DocumentXml
