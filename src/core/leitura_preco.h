#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the kiosk says aloud for a product: "Arroz Branco Tipo 1, dezoito reais e noventa
// centavos a unidade". Pure text, no speech engine.
namespace LeituraPreco {

// How much of a description is said, in characters of the written text: about what a
// shopper listens to before the price.
inline constexpr qsizetype kMaxDescricaoFalada = 60;

// The amount in words, rounded to the centavo: "um real", "dois reais", "cinquenta
// centavos" (no "zero reais e" before centavos alone), "zero reais", "cento e um reais e um
// centavo", "mil e duzentos reais", "mil duzentos e trinta reais". From 0 to 999.999,99;
// none outside that range (and for a value that is not a number).
std::optional<QString> valorPorExtenso(double valor);

// The unit of sale as said aloud: "UN" and "UNI" are "unidade", "KG" and "KGS" "quilo",
// "LT" and "LTS" "litro", "FD" "fardo", "PT" "pote", "FR" "frasco", "TB" "tubo", "CT"
// "cartela", and so on for the usual abbreviations, in any case; an unknown unit is said
// as written.
QString unidadeFalada(const QString& unidade);

// The unit with its article, as a price per unit says it: "o quilo", "a unidade", "a
// caixa"; an unknown unit as written, without article.
QString porUnidade(const QString& unidade);

// A description as said aloud: quantities with their abbreviated unit in words ("5kg"
// "cinco quilos", "500g" "quinhentos gramas", "1,5L" "um litro e meio", "12 un" "doze
// unidades"), the units ERPs write alone ("UN" "unidade", "CX" "caixa") and "c/", "s/",
// "p/" ("com", "sem", "para"); everything else as written.
QString descricaoFalada(const QString& descricao);

// What is said for a code no source knows.
QString naoEncontrado();

// What a scale's label (or a GS1 code) adds to the product; each part is said when present.
struct Etiqueta {
    std::optional<double> total;   // the total printed on the label, in reais
    std::optional<double> pesoKg;  // the weight
    std::optional<QDate> consumirAte;
};

// "<descrição falada>", then the total to pay when there is one (", total <valor por
// extenso>"), ", <valor por extenso> <unidade com artigo>", then the rest of what the label
// says: ", peso <peso por extenso>" ("setecentos e
// quarenta e dois gramas", "um quilo e meio"), ", consumir até <data por extenso>". The
// description is said up to its last whole word within kMaxDescricaoFalada characters; an
// empty description or unit is left out, an unknown unit follows the price as written
// (", Xyz"). None when the price cannot be said (see valorPorExtenso).
std::optional<QString> frase(const QString& descricao, double preco, const QString& unidade,
                             const Etiqueta& etiqueta = {});

}  // namespace LeituraPreco
