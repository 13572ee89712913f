#pragma once

// A skin that hosts a plug-in of its own: a custom property "fx" whose ".so"
// files the VST 2 loader (by its class id) reads, the plug-in host action over it and the six
// small "PluginHost::" actions with the objects they name. Every action type
// and the loader must be known where it loads: an unknown one fails the
// load (and a plug-in's editor then falls back to a skin of no size).
#include <string>

namespace HalvaneTests
{

constexpr int kHostActionSkinWidth = 210;
constexpr int kHostActionSkinHeight = 90;

inline std::string HostActionSkin()
{
    return "<SKIN width=\"" + std::to_string(kHostActionSkinWidth) + "\" height=\"" +
           std::to_string(kHostActionSkinHeight) +
           "\">"
           "<PROPERTY id=\"fx\" load_file_types=\"*.so\" so_file_loader=\"{E7787AC0-ACF0-4D05-835B-2B2873E09513}\"/>"
           "<PROPERTY id=\"fx_map\"/>"
           "<STRING id=\"fx_name\"/><STRING id=\"fx_list\"/><STRING id=\"fx_preset\"/><STRING id=\"fx_text\"/>"
           "<PARAM id=\"fx_loaded\" max=\"1\"/><PARAM id=\"fx_index\" max=\"1000\"/>"
           "<PARAM id=\"fx_position\" max=\"1\"/><PARAM id=\"fx_plugin\" max=\"16\"/>"
           "<PARAM id=\"fx_learning\" max=\"1\"/>"
           "<ACTION id=\"host\" type=\"load_plugin_action\" plugin_property_id=\"fx\""
           " plugin_name_string_id=\"fx_name\" plugin_loaded_param_id=\"fx_loaded\"/>"
           "<ACTION id=\"fx_menu\" type=\"PluginHost::ShowPluginMenu\" plugin_property_id=\"fx\"/>"
           "<ACTION id=\"fx_load_preset\" type=\"PluginHost::LoadPluginPreset\" plugin_property_id=\"fx\""
           " preset_path_string_id=\"fx_preset\"/>"
           "<ACTION id=\"fx_names\" type=\"PluginHost::ListPluginParameters\" plugin_property_id=\"fx\""
           " params_list_string_id=\"fx_list\"/>"
           "<ACTION id=\"fx_to_text\" type=\"PluginHost::PluginParameterPositionToString\" plugin_property_id=\"fx\""
           " param_index_param_id=\"fx_index\" param_position_param_id=\"fx_position\""
           " param_value_string_id=\"fx_text\"/>"
           "<ACTION id=\"fx_from_text\" type=\"PluginHost::PluginParameterStringToPosition\""
           " plugin_property_id=\"fx\" param_index_param_id=\"fx_index\""
           " param_position_param_id=\"fx_position\" param_value_string_id=\"fx_text\"/>"
           "<ACTION id=\"fx_learn\" type=\"PluginHost::TogglePluginParamLearn\" plugin_property_id=\"fx\""
           " plugin_index_param_id=\"fx_plugin\" param_index_param_id=\"fx_index\""
           " learning_status_param_id=\"fx_learning\"/>"
           "<ACTION id=\"fx_assign\" type=\"PluginHost::TogglePluginParamsAssign\" plugin_property_id=\"fx\""
           " param_mapping_property_id=\"fx_map\" learning_status_param_id=\"fx_learning\""
           " mapped_parameter_index=\"0\"/>"
           "<ROW><INVISIBLE_ACTION_BUTTON action_id=\"host\" width=\"30\" height=\"20\"/>"
           "<TEXT string_id=\"fx_name\" width=\"120\" height=\"20\"/></ROW>"
           "<REQUIRED_OBJECTS object_ids=\"fx_menu;fx_load_preset;fx_names;fx_to_text;fx_from_text;fx_learn;fx_assign\"/>"
           "</SKIN>\n";
}

} // namespace HalvaneTests
