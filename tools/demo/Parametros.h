#pragma once
// What the parameter windows need beyond the accounting itself: the court
// chart's control accounts of each resource code (found by "Classificar
// Contas" and the account search) and the chart's detail list.
namespace vedev::demo {

struct Municipio;

void criaParametros(Municipio &m);

} // namespace vedev::demo
