#pragma once
// Makers of tokenizers and of the parsers they feed, so that a refresher can be given
// other splitters and parsers. What create returns belongs to the caller.
#include <memory>

namespace ztg {

class AccountPropertiesTarget;
class IResultSetTokenizer;
class ITokenizerCallback;

class IResultSetTokenizerFactory
{
public:
    /// A tokenizer over text, which must outlive it (a null text is empty).
    virtual std::unique_ptr<IResultSetTokenizer> create(const char *text) = 0;
    virtual ~IResultSetTokenizerFactory() = default;
};

class ITokenizerCallbackFactory
{
public:
    /// A parser that puts the rows it reads into target, which must outlive it.
    virtual std::unique_ptr<ITokenizerCallback> create(AccountPropertiesTarget &target) = 0;
    virtual ~ITokenizerCallbackFactory() = default;
};

} // namespace ztg
