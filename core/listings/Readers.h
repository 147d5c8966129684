#pragma once
// Every listing reader, made by its format.

#include "core/listings/ListingReader.h"

#include <array>
#include <memory>

namespace foliot {

// The formats with a reader here, in the order recognition prefers them when two fit a file
// equally well: the stricter formats first.
inline constexpr std::array kReaderFormats{
    ListingFormat::SimtelIdx,       ListingFormat::LsLR,        ListingFormat::HtmlDirectory,   ListingFormat::CdIndex,
    ListingFormat::HeaderlessIndex, ListingFormat::DescriptIon, ListingFormat::NameDescription, ListingFormat::FilesBbs,
};

// A reader for one of kReaderFormats; none for the star index, which core/import reads.
std::unique_ptr<ListingReader> makeListingReader(ListingFormat format, ListingSink& sink);

}  // namespace foliot
