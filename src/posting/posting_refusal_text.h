#pragma once

#include <QString>

class PostingResult;

// The sentence a refused posting shows, in the interface language. A
// posting names its refusal by a code and explains it in its own English
// words, which are kept in its result and written to the log; the user reads
// the program's sentence for the code. A code that carries its subject
// ("insufficient_stock:<product>") stays as it is: the screens word it with
// the product's name. An unknown code reads as a failed posting that saved
// nothing.
class PostingRefusalText {
public:
    static QString of(const PostingResult& result);
};
