#pragma once
// The module library's entry: the twelve exports of VOpModule.h, and the load
// and unload of every form and data module of the module.
#include "Classes.h"

#include <QString>
#include <memory>

class TFrmNmTolva;

extern TFrmNmTolva* gFrmPrincipal;
// Tokens of the last filter split; null until a filter is split.
extern std::unique_ptr<TStringList> gListaFiltro;

// Splits the host's filter text into gListaFiltro; F ends as the first token
// that begins with "AND" (any letter case), or empty.
void SepararFiltro(QString& F);
void CrearFormasModulo();
