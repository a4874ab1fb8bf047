// The demo town's shell menu, command chains, their classifiers and the tables kept by cloning.
#include "DemoShell.h"

#include <stdexcept>

#include "OdbcLink.h"

namespace demo {

void WriteShellMenu() {
  Connection main, meta;
  if (!main.Open("Ulm_Main") || !meta.Open("Ulm_Meta")) throw std::runtime_error(main.Error() + meta.Error());
  // The menu bar holds one item whose submenu 1 has two leaves and two submenus of leaves; each leaf
  // starts a chain.
  InsertRows(
      main, "itemmenu",
      {"CODMENU", "CODITEM", "NAMEITEM", "NUMITEM", "CODCOMM", "CODICON", "HELPITEM", "WRJOURN", "ACCESS0"},
      {{0, 1, "Ульмавет — Верхнеозёрск", 1, 0, 1, "Программы системы", 0, 9},
       {1, 0, "Карта тепловой сети", 1, 1, 4, "Работа с картой сети", 1, 9},
       {1, 0, "Редактор схем узлов", 2, 2, 5, "Схемы тепловых камер", 1, 2},
       {1, 2, "Документы", 3, 0, 3, "Отчёты и запросы", 0, 9},
       {1, 3, "Администрирование баз", 4, 0, 11, "Создание и обслуживание баз", 1, 0},
       {2, 0, "Отчёты по сети", 1, 3, 9, "Документы по участкам и узлам", 0, 9},
       {2, 0, "Расчёт сети", 2, 4, 10, "Гидравлический расчёт", 1, 9},
       {3, 0, "Клонирование баз", 1, 5, 12, "Новый район из текущего", 1, 0},
       {3, 0, "Шаблонные базы", 2, 6, 13, "Шаблоны сети", 1, 0},
       {3, 0, "Редактор меню", 3, 7, 14, "Меню и цепочки команд", 1, 0}});
  InsertRows(main, "ListComm", {"CODCOMM", "NAMECOMM"},
             {{1, "Карта тепловой сети"},
              {2, "Редактор схем узлов"},
              {3, "Отчёты по сети"},
              {4, "Расчёт сети"},
              {5, "Клонирование баз"},
              {6, "Шаблонные базы"},
              {7, "Редактор меню"}});
  InsertRows(main, "command", {"CODCOMM", "NUMCOMM", "TYPCOMM", "PAR1", "PAR2", "PAR3", "PATHWORK"},
             {{1, 1, 1, "krenolt", "", "", ""},
              {2, 1, 1, "ravlet", "/n", "", ""},
              {3, 1, 3, "Документы по участкам", "", "", ""},
              {4, 1, 2, "Nostrel", "VospraAnyApp", "", ""},
              {4, 2, 3, "Результаты расчёта", "", "", ""},
              {5, 1, 2, "Falsorn", "DlgClonBas", "", ""},
              {6, 1, 2, "Falsorn", "DlgModBas", "", ""},
              {7, 1, 2, "Falsorn", "dFalsorn", "", ""}});
  InsertRows(meta, "MetaGlobTit", {"ClassID", "ClassName"}, {{36, "Типы систем"}, {1901, "Типы команд"}});
  InsertRows(meta, "MetaGlobNam", {"ClassID", "ClassValueID", "ClassValue"},
             {{36, 1, "Теплоснабжение"},
              {36, 2, "Водоснабжение"},
              {36, 3, "Водоотведение"},
              {1901, 1, "Запуск программы"},
              {1901, 2, "Вызов функции библиотеки"},
              {1901, 3, "Открытие документа"}});
  // The calculation parameters and characteristic models of a network stay in a cloned region.
  RunOrThrow(meta, "UPDATE MetaTable SET NoClean = -1 WHERE TableName IN ('compar', 'TypeModel')");
}

}  // namespace demo
