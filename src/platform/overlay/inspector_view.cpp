// The inspector's windows. Everything shown comes from the model's rows; the only writes go to the
// members the rows point at (valid for this frame) and to active and enabled flags.
#include "platform/overlay/gui.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform::overlay_detail {
namespace {

// Rebuilds ImGui's nested tree from the flat rows. A row is drawn only when its ancestors are
// open, so after the pops below the number of pushed levels equals its depth.
void DrawHierarchy(InspectorModel& model) {
    const Object* selected = model.selected();
    int skipDeeperThan = INT_MAX; // rows under a closed node
    int open = 0;                 // tree levels pushed
    for (const InspectorObjectRow& row : model.objects()) {
        // A closed node at depth 1 hides the rows at depth 2 and beyond that follow it; the next
        // row at depth 1 or 0 ends the skipping.
        if (row.depth > skipDeeperThan) continue;
        skipDeeperThan = INT_MAX;
        // Going from a row at depth 3 to one at depth 1 pops the two levels in between.
        while (open > row.depth) {
            ImGui::TreePop();
            --open;
        }
        // Looked up anew from the handle, so an object gone since the last Refresh gives null and
        // its row is drawn but changes nothing.
        Object* object = Ref<Object>::FromHandle(row.object).Get();
        // The widgets below have the same labels in each row, so the index is what keeps their
        // ImGui ids apart.
        ImGui::PushID(static_cast<int>(row.object.index));

        bool active = row.activeSelf;
        // The checkbox comes first in the condition so that it is drawn even when the object is
        // gone.
        if (ImGui::Checkbox("##active", &active) && object) object->SetActive(active);
        ImGui::SameLine();

        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        // A leaf pushes no tree level, so it needs no TreePop; this must match the hasChildren
        // test that counts open levels below.
        if (!row.hasChildren) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
        if (object && object == selected) flags |= ImGuiTreeNodeFlags_Selected;
        // Inactive objects are drawn dimmed, as the scene treats them.
        if (!row.activeInHierarchy)
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The name goes through a format string, so a percent sign in it is printed as it stands.
        const bool nodeOpen = ImGui::TreeNodeEx("##node", flags, "%s%s", row.name.c_str(),
                                                row.destroyMarked ? " (destroyed)" : "");
        if (!row.activeInHierarchy) ImGui::PopStyleColor();
        // Refers to the tree node, the last item drawn. A click on the arrow only opens or closes
        // it and leaves the selection alone.
        if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) model.Select(object);
        ImGui::PopID();

        if (row.hasChildren) {
            if (nodeOpen)
                ++open;
            else
                skipDeeperThan = row.depth;
        }
    }
    // Closes the levels still open after the last row; ImGui needs each push matched before the
    // window ends.
    while (open-- > 0)
        ImGui::TreePop();
}

void DrawValue(const InspectorFieldRow& row, int index, float valueColumn) {
    ImGui::PushID(index);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(row.label.c_str());
    // The offset counts from the window's left edge and not from the indent, so values line up at
    // any depth.
    ImGui::SameLine(valueColumn);
    ImGui::SetNextItemWidth(-1);
    void* p = row.address;
    // A row without an address has nothing to edit, so it is sent to the default case and shown as
    // text.
    switch (p ? row.valueKind : ValueKind::String) {
    case ValueKind::Bool:
        ImGui::Checkbox("##v", static_cast<bool*>(p));
        break;
    case ValueKind::Int32:
        ImGui::DragInt("##v", static_cast<int*>(p));
        break;
    case ValueKind::UInt32:
        ImGui::DragScalar("##v", ImGuiDataType_U32, p);
        break;
    case ValueKind::Int64:
        ImGui::DragScalar("##v", ImGuiDataType_S64, p);
        break;
    case ValueKind::Float:
        // Moves 0.01 per pixel dragged. Equal minimum and maximum mean no clamping.
        ImGui::DragFloat("##v", static_cast<float*>(p), 0.01f, 0, 0, "%.4g");
        break;
    case ValueKind::Double:
        ImGui::DragScalar("##v", ImGuiDataType_Double, p, 0.01f, nullptr, nullptr, "%.6g");
        break;
    // Strings, vectors, rotations, enums and references are read-only here, even when they have an
    // address.
    default:
        ImGui::TextUnformatted(row.value.c_str());
        break;
    }
    ImGui::PopID();
}

// The model is const, yet fields can change: the widgets write through the address held in each
// row.
void DrawFields(const InspectorModel& model) {
    if (!model.selected()) {
        ImGui::TextDisabled("Select an object in the hierarchy.");
        return;
    }
    ImGui::TextUnformatted(model.selected()->name().c_str());
    ImGui::Separator();
    // Values start 40% across (at most ten characters in), so narrow windows still show them.
    const float valueColumn =
        std::min(ImGui::GetFontSize() * 10, ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x * 0.4f);
    // Rows belong to the header before them, so this flag carries that header's state until the
    // next one.
    bool sectionOpen = true;
    const auto& rows = model.fields();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const InspectorFieldRow& row = rows[static_cast<std::size_t>(i)];
        if (row.kind == InspectorFieldRow::Kind::Transform ||
            row.kind == InspectorFieldRow::Kind::Component) {
            // Two components of one type have the same label; the row index keeps their headers
            // and checkboxes apart.
            ImGui::PushID(i);
            if (row.kind == InspectorFieldRow::Kind::Component) {
                bool enabled = row.enabled;
                if (ImGui::Checkbox("##enabled", &enabled))
                    if (Component* c = Ref<Component>::FromHandle(row.component).Get())
                        c->SetEnabled(enabled);
                ImGui::SameLine();
            }
            sectionOpen = ImGui::CollapsingHeader(row.label.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
            ImGui::PopID();
            continue;
        }
        if (!sectionOpen) continue;
        const float indent = ImGui::GetStyle().IndentSpacing * static_cast<float>(row.depth - 1);
        // Depth 1 gives no indent and depth 3 gives two steps. The test matters because ImGui
        // takes an indent of 0 to mean its default spacing.
        if (indent > 0) ImGui::Indent(indent);
        if (row.kind == InspectorFieldRow::Kind::Group) {
            ImGui::TextUnformatted(row.label.c_str());
            ImGui::SameLine(valueColumn);
            ImGui::TextDisabled("%s", row.value.c_str());
        } else {
            DrawValue(row, i, valueColumn);
        }
        if (indent > 0) ImGui::Unindent(indent);
    }
}

} // namespace

void DrawInspector(InspectorModel& model) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float margin = ImGui::GetFontSize();
    // Position and size apply only the first time the window appears; after that the user's own
    // layout stands.
    ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x * 0.3f, screen.y * 0.6f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Hierarchy")) DrawHierarchy(model);
    // End is required even when Begin returns false for a collapsed or clipped window, so it stays
    // outside the condition.
    ImGui::End();

    // On a screen 1000 wide with a font size of 16, the hierarchy spans 16 to 316 and this window
    // starts at 332, one margin further on.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.3f + 2 * margin, margin), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x * 0.4f, screen.y * 0.6f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Inspector")) DrawFields(model);
    ImGui::End();
}

} // namespace platform::overlay_detail
