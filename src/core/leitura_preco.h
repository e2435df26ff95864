#pragma once

#include <QString>
#include <optional>

// What the kiosk says aloud for a product: "Arroz Branco Tipo 1, dezoito reais e noventa
// centavos, unidade". Pure text, no speech engine.
namespace LeituraPreco {

// The amount in words, rounded to the centavo: "um real", "dois reais", "cinquenta
// centavos" (no "zero reais e" before centavos alone), "zero reais", "cento e um reais e um
// centavo", "mil e duzentos reais", "mil duzentos e trinta reais". From 0 to 999.999,99;
// none outside that range (and for a value that is not a number).
std::optional<QString> valorPorExtenso(double valor);

// The unit of sale as said aloud: "UN" is "unidade", "KG" "quilo", "FD" "fardo", and so on
// for the usual abbreviations, in any case; an unknown unit is said as written.
QString unidadeFalada(const QString& unidade);

// A description as said aloud: quantities with their abbreviated unit in words ("5kg"
// "cinco quilos", "500g" "quinhentos gramas", "1,5L" "um litro e meio", "12 un" "doze
// unidades"), the units ERPs write alone ("UN" "unidade", "CX" "caixa") and "c/", "s/",
// "p/" ("com", "sem", "para"); everything else as written.
QString descricaoFalada(const QString& descricao);

// What is said for a code no source knows.
QString naoEncontrado();

// "<descrição falada>, <valor por extenso>, <unidade>"; an empty description or unit is
// left out. None when the price cannot be said (see valorPorExtenso).
std::optional<QString> frase(const QString& descricao, double preco, const QString& unidade);

}  // namespace LeituraPreco
