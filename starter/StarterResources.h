#pragma once

// Registers the starter's compiled-in resources (the logo) for as long as it lives. The resources sit in a
// static library, so whoever shows the dialogs holds one of these.
class StarterResources
{
public:
    StarterResources();
    ~StarterResources();
    StarterResources(const StarterResources&) = delete;
    StarterResources& operator=(const StarterResources&) = delete;
};
