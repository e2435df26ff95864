/*
 * Turns a code address of the running executable into a function name and offset, and reads the
 * executable's build ID, on 64-bit ELF files under Linux with glibc. nomeDoEndereco() checks the
 * address against the loaded code range from carga(), subtracts the load base and searches the
 * sorted list in tabela(). Both are built once, at first use, and only read afterwards. The table
 * comes from the file on disk, since the symbol table is not normally loaded into memory. On other
 * platforms both public functions return empty results.
 */
#include "core/simbolos.h"

#if defined(__linux__) && defined(__GLIBC__)

#include <elf.h>
#include <link.h>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Addresses here are as written in the file, before the load base is added.
struct Funcao {
    quintptr inicio;
    quintptr tamanho;
    quint32 nome;  // offset into the string table
};

// The executable's function symbols, sorted by address, over the file mapped in memory
// (pages of the executable the system shares with the running code).
class Tabela {
public:
    Tabela() { carregar(); }

    QByteArray nome(quintptr endereco, quintptr* deslocamento) const {
        if (m_funcoes.empty())
            return {};
        // Finds the first function starting after the address, then steps back one. With functions
        // at 0x1000 (size 0x20) and 0x1040, address 0x1010 lands on the first with offset 0x10,
        // while 0x1030 lies in the gap after it and gets no name.
        auto it = std::upper_bound(m_funcoes.begin(), m_funcoes.end(), endereco,
                                   [](quintptr a, const Funcao& f) { return a < f.inicio; });
        if (it == m_funcoes.begin())
            return {};
        --it;
        // A symbol of unknown size (hand-written code) holds the addresses up to the next.
        if (it->tamanho != 0 && endereco >= it->inicio + it->tamanho)
            return {};
        if (deslocamento)
            *deslocamento = endereco - it->inicio;
        return QByteArray(m_nomes + it->nome);
    }

    QString buildId() const { return m_buildId; }

private:
    // Each early return leaves the table empty, so nome() and buildId() then answer with empty
    // values. An executable stripped of its symbol table can still give its build ID, which is
    // read from the notes.
    void carregar() {
        m_arquivo.setFileName(QStringLiteral("/proc/self/exe"));
        if (!m_arquivo.open(QIODevice::ReadOnly))
            return;
        const qint64 tamanho = m_arquivo.size();
        if (tamanho < qint64(sizeof(Elf64_Ehdr)))
            return;
        const uchar* base = m_arquivo.map(0, tamanho);
        if (!base)
            return;
        // Compares by subtraction because offset + n could wrap around on a damaged header. For a
        // file of 100 bytes, offset 90 with n 20 fails, as only 10 bytes remain.
        const auto dentro = [&](quint64 offset, quint64 n) {
            return offset <= quint64(tamanho) && n <= quint64(tamanho) - offset;
        };
        Elf64_Ehdr cabecalho;
        std::memcpy(&cabecalho, base, sizeof cabecalho);
        if (std::memcmp(cabecalho.e_ident, ELFMAG, SELFMAG) != 0 ||
            cabecalho.e_ident[EI_CLASS] != ELFCLASS64 ||
            cabecalho.e_shentsize != sizeof(Elf64_Shdr) ||
            !dentro(cabecalho.e_shoff, quint64(cabecalho.e_shnum) * sizeof(Elf64_Shdr)))
            return;
        std::vector<Elf64_Shdr> secoes(cabecalho.e_shnum);
        std::memcpy(secoes.data(), base + cabecalho.e_shoff, secoes.size() * sizeof(Elf64_Shdr));
        for (const Elf64_Shdr& secao : secoes) {
            if (secao.sh_type == SHT_NOTE && dentro(secao.sh_offset, secao.sh_size))
                lerNotas(base + secao.sh_offset, secao.sh_size);
            if (secao.sh_type != SHT_SYMTAB || secao.sh_link >= secoes.size() ||
                secao.sh_entsize != sizeof(Elf64_Sym) || !dentro(secao.sh_offset, secao.sh_size))
                continue;
            const Elf64_Shdr& textos = secoes[secao.sh_link];
            // The last byte must be zero: together with the st_name check below, it guarantees
            // that each name ends inside the string table.
            if (!dentro(textos.sh_offset, textos.sh_size) || textos.sh_size == 0 ||
                base[textos.sh_offset + textos.sh_size - 1] != 0)
                continue;
            m_nomes = reinterpret_cast<const char*>(base + textos.sh_offset);
            const quint64 quantos = secao.sh_size / sizeof(Elf64_Sym);
            m_funcoes.reserve(quantos / 2);
            for (quint64 i = 0; i < quantos; ++i) {
                Elf64_Sym s;
                std::memcpy(&s, base + secao.sh_offset + i * sizeof(Elf64_Sym), sizeof s);
                // Value 0 marks functions imported from a shared library, which have no address in
                // this file.
                if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 ||
                    s.st_name >= textos.sh_size)
                    continue;
                m_funcoes.push_back({quintptr(s.st_value), quintptr(s.st_size), s.st_name});
            }
        }
        // nome() relies on this order for its binary search.
        std::sort(m_funcoes.begin(), m_funcoes.end(),
                  [](const Funcao& a, const Funcao& b) { return a.inicio < b.inicio; });
    }

    // Walks the notes one by one, with name and descriptor each padded to a multiple of 4. A build
    // ID note with a 4-byte name and 20-byte descriptor has its name at 12, descriptor at 16 and
    // end at 36. The sizes are widened to 64 bits before rounding so that they cannot wrap, and a
    // note running past the section ends the walk.
    void lerNotas(const uchar* p, quint64 tamanho) {
        quint64 i = 0;
        while (i + sizeof(Elf64_Nhdr) <= tamanho) {
            Elf64_Nhdr nota;
            std::memcpy(&nota, p + i, sizeof nota);
            const quint64 nome = i + sizeof nota;
            const quint64 desc = nome + ((quint64(nota.n_namesz) + 3) & ~quint64(3));
            const quint64 fim = desc + ((quint64(nota.n_descsz) + 3) & ~quint64(3));
            if (fim > tamanho)
                return;
            if (nota.n_type == NT_GNU_BUILD_ID && nota.n_namesz == 4 &&
                std::memcmp(p + nome, "GNU", 4) == 0)
                m_buildId = QString::fromLatin1(
                    QByteArray(reinterpret_cast<const char*>(p + desc), int(nota.n_descsz))
                        .toHex());
            i = fim;
        }
    }

    // Owns the mapping that m_nomes points into, so it has to live as long as the table does.
    QFile m_arquivo;
    const char* m_nomes = nullptr;
    std::vector<Funcao> m_funcoes;
    QString m_buildId;
};

const Tabela& tabela() {
    static const Tabela t;
    return t;
}

// Where the executable was loaded (symbol values are relative to it in a position
// independent executable, and it is zero otherwise) and the range of its code.
struct Carga {
    quintptr base = 0;
    quintptr codigoInicio = 0;
    quintptr codigoFim = 0;
};

const Carga& carga() {
    static const Carga c = [] {
        Carga resultado;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* dados) {
                // The first object is the executable itself.
                auto* r = static_cast<Carga*>(dados);
                r->base = quintptr(info->dlpi_addr);
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
                        continue;
                    const quintptr inicio = r->base + quintptr(ph.p_vaddr);
                    // codigoFim still at 0 means no executable segment has been seen yet. With
                    // several, the range stretches from the lowest start to the highest end.
                    if (r->codigoFim == 0 || inicio < r->codigoInicio)
                        r->codigoInicio = inicio;
                    r->codigoFim = std::max(r->codigoFim, inicio + quintptr(ph.p_memsz));
                }
                // A non-zero result stops the iteration, so the shared libraries that follow do
                // not overwrite the executable's values.
                return 1;
            },
            &resultado);
        return resultado;
    }();
    return c;
}

}  // namespace

namespace Simbolos {

QByteArray nomeDoEndereco(const void* endereco, quintptr* deslocamento) {
    const quintptr a = quintptr(endereco);
    const Carga& c = carga();
    // Addresses in shared libraries fall outside the range and get no name; they would otherwise
    // be matched against the wrong file's symbols.
    if (a < c.codigoInicio || a >= c.codigoFim)
        return {};
    // With a load base of 0x555555554000, address 0x555555555139 is looked up as 0x1139.
    return tabela().nome(a - c.base, deslocamento);
}

QString buildId() {
    return tabela().buildId();
}

}  // namespace Simbolos

#else

namespace Simbolos {

// The offset is left unwritten, as it is above when no name is found.
QByteArray nomeDoEndereco(const void*, quintptr*) {
    return {};
}

QString buildId() {
    return {};
}

}  // namespace Simbolos

#endif
