// Forward declaration of the list template, for headers that only name it.
#pragma once

template <class T, int Mode = 0>
class YList;
